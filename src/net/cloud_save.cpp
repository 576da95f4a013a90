/*
 * Keeps one save file in step with a server by comparing last-write times: the newer side replaces
 * the older, and equal times change nothing. synchronise first asks for the server's time, then
 * downloads or uploads, using a separate CHttpSocket for each request. exchange runs each request
 * to its end on the calling thread, so the caller is blocked meanwhile. An empty string means
 * success; otherwise the result is a message to show, either one of the texts here or the server's
 * own.
 */
#include "net/cloud_save.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "net/error_codes.h"
#include "net/http_socket.h"
#include "net/mime_multipart.h"
#include "net/url.h"
#include "platform/durable_file.h"
#include "platform/files.h"
#include "platform/sockets.h"
#include "save/save_file.h"
#include "storage/file.h"
#include "storage/game_text.h"
#include "storage/text_fields.h"
#include "storage/url_encoding.h"
#include "storage/whole_file.h"

namespace {

constexpr const char* kBadInfoAnswer = "情報取得中にサーバが不正な応答を返しました";
constexpr const char* kBadUploadAnswer = "アップロード中にサーバが不正な応答を返しました";
constexpr const char* kFileNotOpened = "指定されたファイルが開けません";
constexpr const char* kNotConnected = "サーバへの接続に失敗しました";
constexpr const char* kExchangeFailed = "サーバとの通信中に問題が発生しました";

// Picks between the two messages exchange can give: these places mean the server was never
// reached, and other places count as trouble during the exchange.
bool isConnectFailure(int place) {
  return place == net_error::kHostNotResolved || place == net_error::kUnusableUrl || place == net_error::kSocketNotCreated ||
         place == net_error::kConnectFailed || place == net_error::kConnectionAttemptFailed || place == net_error::kTlsFailed;
}

// The last-write time in seconds since 1970; 0 when there is no file.
int64_t fileTime(const std::string& path) {
  // The error_code overload reports a missing file without throwing. The resulting 0 makes the
  // local side older than any positive server time, which leads to a download. Fractions of a
  // second are cut off, so 1000.9 becomes 1000 and equals a server time of 1000.
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) return 0;
  const auto system = std::chrono::file_clock::to_sys(written);
  return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

}  // namespace

std::string CCloudSave::saveName(const std::string& file) const {
  return saveFolder_.empty() ? file : saveFolder_ + "/" + file;
}

// True means failure, with the message in result; on success result is untouched and the answer is
// read from the socket's response.
bool CCloudSave::exchange(CHttpSocket& socket, bool post, const std::string& target, const std::string& body, std::string& result) {
  socket.setTimeout(timeout_);
  if (post ? socket.post(target, body) : socket.get(target)) {
    result = gameText(isConnectFailure(socket.errorPlace()) ? kNotConnected : kExchangeFailed);
    return true;
  }
  // The frames wait meanwhile: the whole exchange has a deadline too.
  const auto deadline = std::chrono::steady_clock::now() + 4 * std::chrono::milliseconds(timeout_);
  // The socket's own time-out restarts with progress, so a slow but steady transfer could go on
  // indefinitely without this deadline. A timeout_ of 30000 ms allows 120 seconds in total.
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) {
      socket.fail(net_error::kTimedOut, platform::kTimedOut);
      break;
    }
    // Asked again in each round, so bytes queued during poll are sent before the next poll.
    if (socket.pendingBytes() > 0) {
      if (socket.sendPending()) break;
    } else {
      const CHttpSocket::Poll step = socket.poll();
      if (step == CHttpSocket::Poll::Complete) return false;
      if (step == CHttpSocket::Poll::Failed) break;
    }
    // The socket calls return at once when nothing can be done, so without this pause the loop
    // would spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  result = gameText(isConnectFailure(socket.errorPlace()) ? kNotConnected : kExchangeFailed);
  return true;
}

std::string CCloudSave::synchronise(const CCloudSaveRequest& request) {
  const CUrl server(request.server);
  if (!server.usable()) return gameText(kNotConnected);
  const std::string filename = CMimeMultiPart::fileNameOf(request.file);
  // Starts with "&" because it is appended after "?mode=info" or "?mode=down". Encoding the values
  // keeps a "&" or "=" inside one from splitting the query.
  const std::string query = "&appname=" + urlEncoded(request.appname) + "&id=" + urlEncoded(request.id) +
                            "&pass=" + urlEncoded(request.pass) + "&filename=" + urlEncoded(filename);
  std::string result;

  CHttpSocket info(server.host(), server.connectionPort(), server.secure());
  if (exchange(info, false, server.target() + "?mode=info" + query, {}, result)) return result;
  const std::vector<std::string_view> answer = splitFields(info.response().body(), ',');
  // The fields are string_views, so the server's message is copied before it is returned. A bare
  // "NG" without a message falls through to the bad-answer text.
  if (answer.size() >= 2 && answer[0] == "NG") return std::string(answer[1]);
  if (answer.size() < 2 || answer[0] != "OK") return gameText(kBadInfoAnswer);
  const int64_t serverTime = leadingInteger(answer[1]);
  const std::string name = saveName(request.file);
  const int64_t localTime = fileTime(platform::nativePath(name));

  if (localTime < serverTime) {
    CHttpSocket down(server.host(), server.connectionPort(), server.secure());
    if (exchange(down, false, server.target() + "?mode=down" + query, {}, result)) return result;
    // Only a whole save file replaces the one there.
    const std::string& bytes = down.response().body();
    CSaveFileContents contents;
    std::string reason;
    // Only the verdict matters here, and contents is discarded. True means the bytes did not
    // decode, in which case the local file is left untouched.
    if (decodeSaveFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), contents, reason)) {
      return gameText(kExchangeFailed);
    }
    if (platform::replaceFileDurably(name, bytes.data(), bytes.size(), reason)) {
      return gameText(kFileNotOpened);
    }
    return {};
  }
  if (localTime > serverTime) {
    std::string bytes;
    CFile file;
    if (file.open(name) || readWholeFile(file, bytes)) return gameText(kFileNotOpened);
    CMimeMultiPart parts;
    const auto field = [&parts](const char* name, const std::string& value) {
      parts.add(std::string("Content-Disposition: form-data; name=\"") + name + "\"", value);
    };
    field("mode", "up");
    field("appname", request.appname);
    field("id", request.id);
    field("pass", request.pass);
    field("filename", filename);
    // The same whole seconds that were just compared with the server's time.
    field("filetime", std::to_string(localTime));
    parts.add("Content-Disposition: form-data; name=\"file\"; filename=\"" + request.file +
                  "\"\r\nContent-Type: application/octet-stream",
              std::move(bytes));
    // The header and the body must carry the same boundary, so it is made once and passed to both.
    const std::string boundary = parts.boundary(std::time(nullptr));
    CHttpSocket up(server.host(), server.connectionPort(), server.secure());
    up.setRequestHeaders({{"Content-Type", CMimeMultiPart::contentType(boundary)}});
    if (exchange(up, true, server.target(), parts.body(boundary), result)) return result;
    const std::vector<std::string_view> reply = splitFields(up.response().body(), ',');
    if (reply.size() >= 2 && reply[0] == "NG") return std::string(reply[1]);
    // Unlike the info answer, a bare "OK" is enough here, since no second field is needed.
    if (reply.empty() || reply[0] != "OK") return gameText(kBadUploadAnswer);
  }
  return {};
}
