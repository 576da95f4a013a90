/*
 * Owns a Lua state and carries calls from the engine into it: named functions, code chunks, event
 * handlers and a command filter. Calls by name and the filter go through runProtected(), which
 * passes a small C++ struct to a trampoline as light userdata. The trampoline finds the function,
 * pushes its arguments and writes the outcome back into the struct. Script errors come back as
 * text, and the stack is restored to its former height. In callFunction() and runChunk(), true
 * means failure.
 */
#include "lua/lua_bridge.h"

#include <lua.hpp>

#include "lua/lua_values.h"
#include "lua/pluto.h"
#include "script/interpreter.h"
#include "script/script_block.h"
#include "storage/game_text.h"

namespace {

constexpr const char* kFunctionNotFound = "指定されたfunctionが見つかりません";
constexpr const char* kHandlerLabels[CLua::HANDLER_COUNT] = {"onEnterFrame", "onClickWaitIn", "onClickWaitOut", "onSave",
                                                             "onLoad"};

// What one protected call does, handed to the trampoline below.
struct CProtectedCall {
  // These pointers are borrowed; they need to last only for the protected call, which ends before
  // the struct leaves scope.
  CLua* lua;
  const std::string* name;
  const TScriptParameters* parameters;
  // The function found under name was none.
  bool missing = false;
};

// Walks the dotted name from the global table; leaves the value (nil when
// a step finds nothing) on the stack.
void findByDottedName(lua_State* state, const std::string& name) {
  // Starts from a copy of the globals reference, so each step can replace the table on top with
  // the value found in it. For "a.b" the stack holds the globals, then a, then b.
  lua_pushvalue(state, LUA_GLOBALSINDEX);
  std::size_t from = 0;
  while (true) {
    const std::size_t dot = name.find('.', from);
    const std::size_t end = dot == std::string::npos ? name.size() : dot;
    // Indexing a value that is no table could raise an error, so the walk ends with nil and the
    // caller sees an ordinary miss.
    if (!lua_istable(state, -1)) {
      lua_pop(state, 1);
      lua_pushnil(state);
      return;
    }
    lua_pushlstring(state, name.data() + from, end - from);
    lua_gettable(state, -2);
    // Drops the table just searched, leaving exactly one value per step.
    lua_remove(state, -2);
    if (dot == std::string::npos) return;
    from = dot + 1;
  }
}

// The lookup runs inside the protected call as well, because lua_gettable can invoke metamethods
// that raise errors.
int callByName(lua_State* state) {
  auto* call = static_cast<CProtectedCall*>(lua_touserdata(state, 1));
  findByDottedName(state, *call->name);
  if (!lua_isfunction(state, -1)) {
    call->missing = true;
    return 0;
  }
  call->lua->pushSelf();
  int count = 1;
  // Without parameters the function receives only the self value, not an empty table.
  if (!call->parameters->empty()) {
    pushParameterTable(state, *call->parameters);
    count = 2;
  }
  lua_call(state, count, 0);
  return 0;
}

// The filter: returns the function's answer (number) or nothing.
struct CFilterCall {
  CLua* lua;
  int filter;
  const CScriptBlock* command;
  bool suppressed = false;
  bool answered = false;
};

// Three outcomes are told apart: no filter function for this command counts as answered and not
// suppressed, a number suppresses when it is not 0, and any other result leaves answered false.
int callFilter(lua_State* state) {
  auto* call = static_cast<CFilterCall*>(lua_touserdata(state, 1));
  lua_rawgeti(state, LUA_REGISTRYINDEX, call->filter);
  if (!lua_istable(state, -1)) {
    call->answered = true;
    return 0;
  }
  const std::string& name = call->command->name();
  lua_pushlstring(state, name.data(), name.size());
  lua_gettable(state, -2);
  if (!lua_isfunction(state, -1)) {
    call->answered = true;
    return 0;
  }
  call->lua->pushSelf();
  pushParameterTable(state, call->command->parameters());
  lua_call(state, 2, 1);
  // The exact type is tested, since lua_isnumber would also accept a string such as "1".
  if (lua_type(state, -1) != LUA_TNUMBER) return 0;
  call->answered = true;
  call->suppressed = lua_tonumber(state, -1) != 0;
  return 0;
}

// Runs `function` protected with the pointer as its argument; true, with
// the error text taken, when it raised an error. The function is kept in
// the registry under its own address, so that a call makes no closure.
bool runProtected(lua_State* state, lua_CFunction function, void* data, std::string& error) {
  // The height is noted so that one lua_settop at the end removes whatever the lookup or an error
  // left behind.
  const int top = lua_gettop(state);
  lua_pushlightuserdata(state, reinterpret_cast<void*>(function));
  // nil means this trampoline has not been used in this state yet; it is then stored once and
  // fetched again, so both paths continue with the function on top.
  lua_rawget(state, LUA_REGISTRYINDEX);
  if (lua_isnil(state, -1)) {
    lua_pop(state, 1);
    lua_pushlightuserdata(state, reinterpret_cast<void*>(function));
    lua_pushcfunction(state, function);
    lua_rawset(state, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(state, reinterpret_cast<void*>(function));
    lua_rawget(state, LUA_REGISTRYINDEX);
  }
  lua_pushlightuserdata(state, data);
  // No results are requested, which is why the trampolines report through the struct behind data.
  const int status = lua_pcall(state, 1, 0, 0);
  if (status != 0) {
    // The message lies on the stack, so it is taken before the stack is cut back.
    error = errorText(state);
  }
  lua_settop(state, top);
  return status != 0;
}

}  // namespace

CLua::CLua(IInterpreter& engine) : engine_(engine) {
  state_ = luaL_newstate();
  luaL_openlibs(state_);
  self_ = registerLuaMethods(*this);
  openPluto(state_);
}

CLua::~CLua() {
  // The reference must be released while the state still exists, so this precedes lua_close.
  if (tagFilter_ >= 0) luaL_unref(state_, LUA_REGISTRYINDEX, tagFilter_);
  lua_close(state_);
}

void CLua::fail(std::string_view utf8Message) { lastError_ = gameText(utf8Message); }

void CLua::pushSelf() const { lua_rawgeti(state_, LUA_REGISTRYINDEX, self_); }

bool CLua::callFunction(const std::string& name, const TScriptParameters& parameters) {
  CProtectedCall call{this, &name, &parameters};
  std::string error;
  if (runProtected(state_, callByName, &call, error)) {
    lastError_ = error;
    return true;
  }
  // A missing function raises no Lua error, so it is checked separately and given its own message.
  if (call.missing) {
    fail(kFunctionNotFound);
    return true;
  }
  return false;
}

bool CLua::runChunk(std::string_view code, const std::string& chunkName) {
  const int top = lua_gettop(state_);
  int status = luaL_loadbuffer(state_, code.data(), code.size(), chunkName.c_str());
  // Runs only if loading succeeded; syntax and runtime errors then share the handling below.
  if (status == 0) status = lua_pcall(state_, 0, 0, 0);
  if (status != 0) {
    lastError_ = errorText(state_);
  }
  lua_settop(state_, top);
  return status != 0;
}

void CLua::setTagFilter(int index) {
  if (tagFilter_ >= 0) luaL_unref(state_, LUA_REGISTRYINDEX, tagFilter_);
  // Reset before the nil test, so that passing nil switches filtering off and no released
  // reference is kept.
  tagFilter_ = -1;
  if (lua_isnil(state_, index)) return;
  // luaL_ref pops the value it stores; working on a copy leaves the caller's stack as it was.
  lua_pushvalue(state_, index);
  tagFilter_ = luaL_ref(state_, LUA_REGISTRYINDEX);
}

bool CLua::filterTag(const CScriptBlock& command, std::string& error) {
  if (tagFilter_ < 0) return false;
  CFilterCall call{this, tagFilter_, &command};
  // A failing filter does not suppress the command: the answer is false and the text is in error.
  if (runProtected(state_, callFilter, &call, error)) return false;
  if (!call.answered) {
    error = "the filter answered no number";
    return false;
  }
  return call.suppressed;
}

void CLua::raise(Handler handler, const TScriptParameters& parameters) {
  std::string& name = handlerNames_[static_cast<std::size_t>(handler)];
  if (name.empty()) return;
  if (!callFunction(name, parameters)) return;
  engine_.log(LOG_ERROR, std::string("[Lua] ") + kHandlerLabels[handler] + " " + name + ": " + lastError_);
  // Forgetting the name after a failure stops a broken handler from failing and logging again at
  // each raise. It comes last because the log line still uses the name.
  name.clear();
}
