#include "net/http_actor.h"

#include <cstdio>
#include <ctime>

#include "storage/encoding.h"
#include "storage/text_fields.h"

namespace {

constexpr std::size_t kMethodLimit = 16;

// ASCII letters changed; a Shift_JIS character copied as it is.
std::string changedCase(const std::string& text, bool upper) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = characterLength(text, i, ENCODING_SHIFT_JIS);
    if (length == 1) {
      char c = text[i];
      if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      out += c;
    } else {
      out.append(text, i, length);
    }
    i += length;
  }
  return out;
}

}  // namespace

void CHttpActor::reset() {
  method_.clear();
  post_ = false;
  target_.clear();
  version_.clear();
  crSeen_ = false;
  line_.clear();
  lines_.clear();
  headers_.clear();
  contentLength_ = 0;
  body_.clear();
}

bool CHttpActor::endOfHead() {
  for (const std::string& line : lines_) {
    const std::size_t colon = line.find(':');
    const std::string name = changedCase(line.substr(0, colon), false);
    std::size_t value = colon == std::string::npos ? line.size() : colon + 1;
    while (value < line.size() && (line[value] == ' ' || line[value] == '\t')) ++value;
    headers_[name] = line.substr(value);
  }
  state_ = HEAD_DONE;
  return true;
}

bool CHttpActor::takeHeadByte(char byte) {
  switch (state_) {
    case FRESH:
    case HEAD_DONE: return false;
    case METHOD:
      if (byte != ' ') {
        method_ += byte;
        return method_.size() <= kMethodLimit;
      }
      method_ = changedCase(method_, true);
      if (method_ != "GET" && method_ != "POST") return false;
      post_ = method_ == "POST";
      state_ = TARGET;
      return true;
    case TARGET:
      if (byte == ' ') {
        state_ = VERSION;
        return true;
      }
      target_ += byte;
      return target_.size() <= kLineLimit;
    case VERSION:
      if (crSeen_) {
        if (byte != '\n') return false;
        crSeen_ = false;
        state_ = HEADERS;
        return true;
      }
      if (byte == '\r') crSeen_ = true;
      else version_ += byte;
      return version_.size() <= kLineLimit;
    case HEADERS:
      if (crSeen_) {
        if (byte != '\n') return false;
        crSeen_ = false;
        if (line_.empty()) return endOfHead();
        if (line_[0] == ' ' || line_[0] == '\t') {
          std::size_t start = 0;
          while (start < line_.size() && (line_[start] == ' ' || line_[start] == '\t')) ++start;
          if (!lines_.empty()) lines_.back() += line_.substr(start);
          if (!lines_.empty() && lines_.back().size() > kLineLimit) return false;
        } else {
          lines_.push_back(line_);
          if (lines_.size() > kHeaderLineLimit) return false;
        }
        line_.clear();
        return true;
      }
      if (byte == '\r') crSeen_ = true;
      else line_ += byte;
      return line_.size() <= kLineLimit;
  }
  return false;
}

bool CHttpActor::onData(const char* bytes, std::size_t length) {
  std::size_t at = 0;
  while (!broken_) {
    if (state_ == FRESH) {
      if (at >= length || bytes[at] == 0) return false;
      reset();
      state_ = METHOD;
    }
    if (state_ == HEAD_DONE) {
      if (!post_) {
        state_ = FRESH;
        onGet(target_);
        continue;
      }
      if (contentLength_ == 0) {
        const auto found = headers_.find("content-length");
        if (found == headers_.end()) {
          broken_ = true;
          break;
        }
        contentLength_ = leadingInteger(found->second);
        if (contentLength_ < 0 || contentLength_ > kBodyLimit) {
          broken_ = true;
          break;
        }
        if (contentLength_ == 0) {
          state_ = FRESH;
          onPost(target_, std::string());
          continue;
        }
      }
      const std::size_t missing = static_cast<std::size_t>(contentLength_) - body_.size();
      const std::size_t taken = std::min(missing, length - at);
      body_.append(bytes + at, taken);
      at += taken;
      if (body_.size() < static_cast<std::size_t>(contentLength_)) return false;
      state_ = FRESH;
      onPost(target_, body_);
      continue;
    }
    if (at >= length || bytes[at] == 0) return false;
    if (!takeHeadByte(bytes[at++])) broken_ = true;
  }
  return false;
}

std::string CHttpActor::responseHead(const std::string& status, std::size_t bodyLength, bool keepAlive,
                                     const std::map<std::string, std::string>& headers, long long now) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string lines;
  for (const auto& [name, value] : headers) lines += name + ": " + value + "\r\n";
  const std::time_t time = static_cast<std::time_t>(now);
  const std::tm* shown = std::gmtime(&time);
  const std::tm utc = shown ? *shown : std::tm{};
  char head[512];
  std::snprintf(head, sizeof head,
                "HTTP/1.1 %s\r\nDate: %s, %02d %s %d %d:%02d:%02d GMT\r\nConnection: %s\r\nContent-Type: text/html\r\n"
                "Content-Length: %zu\r\n",
                status.substr(0, 64).c_str(), kDays[utc.tm_wday % 7], utc.tm_mday, kMonths[utc.tm_mon % 12],
                utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec, keepAlive ? "Keep-Alive" : "close", bodyLength);
  return head + lines + "\r\n";
}

void CHttpActor::respondWithHeaders(const std::string& status, const std::string& body, bool keepAlive,
                                    const std::map<std::string, std::string>& headers) {
  queueSend(responseHead(status, body.size(), keepAlive, headers, static_cast<long long>(std::time(nullptr))) + body);
}
