#pragma once
// The script's web requests (httpget, httppost): at most one in flight,
// advanced once per frame while the interpreter waits in its HTTP state;
// when it ends, its status (or a negative code) and its body (or the
// failure's text) go into the variables the command named and the script
// continues at the command's completion target. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "script/script_block.h"

class CArguments;
class CHttpSocket;
class IInterpreter;

class CVelmoraHttp {
 public:
  // What a failed request reports, as scripts read it.
  enum Code : int32_t { CODE_START_FAILED = -1, CODE_SEND_FAILED = -2, CODE_RECEIVE_FAILED = -3 };

  explicit CVelmoraHttp(IInterpreter& engine);
  virtual ~CVelmoraHttp();
  CVelmoraHttp(const CVelmoraHttp&) = delete;
  CVelmoraHttp& operator=(const CVelmoraHttp&) = delete;

  void setTimeout(uint32_t milliseconds) { timeout_ = milliseconds; }
  // httpget and httppost.
  void start(const CArguments& command, bool post);
  // Once per frame while the interpreter waits in the HTTP state.
  void update();
  // Drops a request in flight (a new game).
  void drop();
  bool inFlight() const { return request_ != nullptr; }

  // The body and content type of httppost's fields, as sent.
  static void formBody(IInterpreter& engine, const CScriptBlock& command, std::string& body, std::string& contentType);

 private:
  void finish(int32_t code, const std::string& text);
  void fail(int32_t code);

  IInterpreter& engine_;
  std::unique_ptr<CHttpSocket> request_;
  CScriptBlock command_;
  uint32_t timeout_ = 30000;
};
