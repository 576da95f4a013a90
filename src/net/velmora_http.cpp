#include "net/velmora_http.h"

#include <cstdio>
#include <ctime>
#include <map>

#include "net/error_codes.h"
#include "net/http_socket.h"
#include "net/mime_multipart.h"
#include "net/url.h"
#include "script/command_declaration.h"
#include "script/interpreter.h"
#include "script/log_level.h"
#include "script/velmora_variables.h"
#include "storage/game_text.h"
#include "storage/pack_file.h"
#include "storage/whole_file.h"

namespace {

// Written whatever the debug level.
constexpr int kAlwaysLogged = 0;
constexpr const char* kStartFailed = "ドメインが見つからないか、不正なURLです";
constexpr const char* kSendFailed = "サーバとの通信に失敗しました";
constexpr const char* kReceiveFailed = "サーバからの受信に失敗しました";
constexpr const char* kPostFileMissing = "httppostタグ %sパラメータで指定されたファイルが見つかりません。";
constexpr const char* kPostFieldIncomplete = "httppostタグ %sパラメータに対応する %sパラメータまたは %sパラメータがありません。";

std::string formatted(const char* utf8Format, const std::string& a, const std::string& b = {}, const std::string& c = {}) {
  std::string format = gameText(utf8Format);
  std::string out;
  const std::string* values[] = {&a, &b, &c};
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next < 3) {
      out += *values[next++];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

bool readGameFile(const std::string& name, std::string& bytes) {
  CVelmoraPackFile file;
  if (file.open(name)) return true;
  const bool failed = readWholeFile(file, bytes);
  file.close();
  return failed;
}

}  // namespace

CVelmoraHttp::CVelmoraHttp(IInterpreter& engine) : engine_(engine) {}

CVelmoraHttp::~CVelmoraHttp() = default;

void CVelmoraHttp::drop() { request_.reset(); }

void CVelmoraHttp::formBody(IInterpreter& engine, const CScriptBlock& command, std::string& body, std::string& contentType) {
  CMimeMultiPart multipart;
  std::string form;
  bool hasFile = false;
  for (int index = 0;; ++index) {
    const std::string keyName = "key" + std::to_string(index);
    const std::string valueName = "value" + std::to_string(index);
    const std::string fileName = "file" + std::to_string(index);
    if (!command.has(keyName)) break;
    const std::string& key = command.get(keyName);
    const std::string disposition = "Content-Disposition: form-data; name=\"" + key + "\"";
    if (command.has(valueName)) {
      if (!form.empty()) form += '&';
      form += key + "=" + command.get(valueName);
      multipart.add(disposition, command.get(valueName));
    } else if (command.has(fileName)) {
      std::string bytes;
      if (readGameFile(command.get(fileName), bytes)) {
        engine.log(kAlwaysLogged, engine.where(command) + formatted(kPostFileMissing, keyName));
        continue;
      }
      hasFile = true;
      multipart.add(disposition + "; filename=\"" + CMimeMultiPart::fileNameOf(command.get(fileName)) + "\"", std::move(bytes));
    } else {
      engine.log(kAlwaysLogged, engine.where(command) + formatted(kPostFieldIncomplete, keyName, valueName, fileName));
    }
  }
  if (!hasFile) {
    body = form;
    contentType = "application/x-www-form-urlencoded";
    return;
  }
  const std::string boundary = multipart.boundary(std::time(nullptr));
  body = multipart.body(boundary);
  contentType = CMimeMultiPart::contentType(boundary);
}

void CVelmoraHttp::start(const CArguments& arguments, bool post) {
  // Entering the wait again from within it would make the wait its own way
  // out.
  if (engine_.state() != IInterpreter::STATE_HTTP) engine_.setState(IInterpreter::STATE_HTTP);
  engine_.variables().setInt("s.http.cancel", 0);
  if (request_) return;
  command_ = arguments.block();
  const CUrl url(command_.get("url"));
  request_ = std::make_unique<CHttpSocket>(url.host(), url.connectionPort(), url.secure());
  request_->setTimeout(timeout_);
  if (!url.usable()) {
    request_->fail(net_error::kUnusableUrl, 0);
    fail(CODE_START_FAILED);
    return;
  }
  std::map<std::string, std::string> headers;
  for (int index = 0;; ++index) {
    const std::string key = "header_key" + std::to_string(index);
    const std::string value = "header_value" + std::to_string(index);
    if (!command_.has(key) || !command_.has(value)) break;
    // A header text cannot carry a line break of its own.
    if (command_.get(key).find_first_of("\r\n:") != std::string::npos ||
        command_.get(value).find_first_of("\r\n") != std::string::npos) {
      continue;
    }
    headers[command_.get(key)] = command_.get(value);
  }
  if (command_.has("filename")) request_->setOutputFile(command_.get("filename"));
  bool failed = false;
  if (post) {
    std::string body;
    std::string contentType;
    formBody(engine_, command_, body, contentType);
    headers["Content-Type"] = contentType;
    request_->setRequestHeaders(std::move(headers));
    failed = request_->post(url.target(), body);
  } else {
    request_->setRequestHeaders(std::move(headers));
    failed = request_->get(url.target());
  }
  // A secure connection that fails its handshake is a failure to talk to
  // the server, whether the handshake failed at once or frames later.
  if (failed) fail(request_->errorPlace() == net_error::kTlsFailed ? CODE_SEND_FAILED : CODE_START_FAILED);
}

void CVelmoraHttp::update() {
  if (!request_ || engine_.variables().getInt("s.http.cancel") != 0) {
    // Given up or delivered: the connection goes and the script goes on.
    request_.reset();
    engine_.resume();
    return;
  }
  if (request_->pendingBytes() > 0) {
    if (request_->sendPending()) fail(CODE_SEND_FAILED);
    return;
  }
  switch (request_->poll()) {
    case CHttpSocket::Poll::Pending: return;
    case CHttpSocket::Poll::Failed: fail(CODE_RECEIVE_FAILED); return;
    case CHttpSocket::Poll::Complete: {
      const std::string& body = request_->response().body();
      finish(request_->status(), body.substr(0, body.find('\0')));
      return;
    }
  }
}

void CVelmoraHttp::fail(int32_t code) {
  const char* message = code == CODE_START_FAILED ? kStartFailed : code == CODE_SEND_FAILED ? kSendFailed : kReceiveFailed;
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, "(%d,%d)", request_->errorPlace(), request_->systemError());
  if (!request_->reason().empty()) engine_.log(LOG_ERROR, engine_.where(command_) + "[" + command_.name() + "] " + request_->reason());
  finish(code, gameText(message) + suffix);
}

void CVelmoraHttp::finish(int32_t code, const std::string& text) {
  // The request goes before the script continues: the completion target
  // may start the next one.
  request_.reset();
  CVelmoraVariables& variables = engine_.variables();
  if (command_.has("varname_code")) variables.setInt(command_.get("varname_code"), code);
  if (command_.has("varname_data")) variables.setString(command_.get("varname_data"), text);
  // The wait ends first: a call then returns to the running script, and
  // events held back during the wait have run.
  engine_.resume();
  CScriptBlock target = command_;
  // A target is jumped to unless the command asks for a call.
  if (!target.has("call")) target.set("call", "0");
  (void)engine_.runEventCommand(target);
}
