#pragma once
// The embedded Lua 5.1 state, one for the engine's life, and the object
// games reach the engine through. Every call from the engine into Lua
// passes that object first, so Lua code calls the engine as its methods
// (lua_methods.cpp). Lua values stay across script loads, saves and loads;
// only the handler names belong to a saved game. Main thread only.
//
// Every call into Lua runs protected: a Lua error, including running out
// of memory, becomes the bridge's `lastError` and the failure of that call,
// never the end of the process.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "script/script_block.h"

struct lua_State;
class CScriptBlock;
class IInterpreter;

class CLua {
 public:
  // The named handlers, in the order a saved game keeps their names.
  enum Handler : int { ON_ENTER_FRAME = 0, ON_CLICK_WAIT_IN, ON_CLICK_WAIT_OUT, ON_SAVE, ON_LOAD, HANDLER_COUNT };

  explicit CLua(IInterpreter& engine);
  virtual ~CLua();
  CLua(const CLua&) = delete;
  CLua& operator=(const CLua&) = delete;

  // The text of the bridge's last error (game encoding); kept until the
  // next one.
  const std::string& lastError() const { return lastError_; }
  // Sets lastError from a message written in UTF-8.
  void fail(std::string_view utf8Message);
  void failWith(std::string text) { lastError_ = std::move(text); }

  lua_State* state() const { return state_; }
  IInterpreter& engine() const { return engine_; }
  // Pushes the object Lua code calls the engine through.
  void pushSelf() const;

  // Calls the global function of the dotted name (a.b: the field b of the
  // global table a) with the object and, when there are any, a table of
  // the parameters. True when it failed (lastError says why).
  bool callFunction(const std::string& name, const TScriptParameters& parameters);
  // Compiles and runs a chunk; true when it failed.
  bool runChunk(std::string_view code, const std::string& chunkName = "=lua");

  // The tag filter: a table from command name to function, or nil.
  void setTagFilter(int index);
  bool hasTagFilter() const { return tagFilter_ >= 0; }
  // Offers a command to the filter; true when the filter suppresses it.
  // An error leaves its text in `error` and the command runs.
  bool filterTag(const CScriptBlock& command, std::string& error);

  std::array<std::string, HANDLER_COUNT>& handlerNames() { return handlerNames_; }
  // Calls the handler when it is named, with the parameters when there are
  // any; a failure is logged at level 1 ("[Lua] onEnterFrame name: error")
  // and the handler is forgotten, so a failing handler runs once.
  void raise(Handler handler, const TScriptParameters& parameters = {});

 private:
  std::string lastError_;
  lua_State* state_ = nullptr;
  IInterpreter& engine_;
  int tagFilter_ = -1;  // a registry reference; -1: nil
  int self_ = -1;       // the registry reference of the object
  std::array<std::string, HANDLER_COUNT> handlerNames_;
};

// Opens the methods of the object (lua_methods.cpp) and makes the object;
// returns its registry reference.
int registerLuaMethods(CLua& lua);
