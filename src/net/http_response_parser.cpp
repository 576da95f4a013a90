#include "net/http_response_parser.h"

#include <algorithm>
#include <cctype>

#include "net/error_codes.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kChunkLineLimit = 1024;

std::string lowerCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

CHttpResponseParser::~CHttpResponseParser() {
  if (output_) std::fclose(output_);
}

void CHttpResponseParser::reset() {
  if (output_) std::fclose(output_);
  output_ = nullptr;
  state_ = HEAD;
  head_.clear();
  status_ = 0;
  headers_.clear();
  expected_ = received_ = chunkLeft_ = 0;
  chunkPart_ = SIZE_LINE;
  sizeLine_.clear();
  skip_ = 0;
  body_.clear();
  error_ = 0;
  finished_ = false;
}

const std::string* CHttpResponseParser::header(const std::string& lowerName) const {
  const auto found = headers_.find(lowerName);
  return found == headers_.end() ? nullptr : &found->second;
}

CHttpResponseParser::Result CHttpResponseParser::fail(int code) {
  error_ = code;
  if (output_) std::fclose(output_);
  output_ = nullptr;
  return Result::Failed;
}

bool CHttpResponseParser::parseHead() {
  // The head ends with the blank line; every line before it ends in CR LF.
  std::string_view rest(head_.data(), head_.size() - 2);
  const std::size_t statusEnd = rest.find('\n');
  const std::string_view statusLine = rest.substr(0, statusEnd);
  const std::size_t space = statusLine.find(' ');
  if (statusLine.empty() || statusLine.back() != '\r' || space == std::string_view::npos || space + 1 >= statusLine.size() ||
      !std::isdigit(static_cast<unsigned char>(statusLine[space + 1]))) {
    error_ = net_error::kBadStatusLine;
    return true;
  }
  status_ = 0;
  for (std::size_t i = space + 1; i < statusLine.size() && std::isdigit(static_cast<unsigned char>(statusLine[i])) && status_ < 1000; ++i) {
    status_ = status_ * 10 + (statusLine[i] - '0');
  }
  rest.remove_prefix(statusEnd + 1);
  std::string* previous = nullptr;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (end == std::string_view::npos || line.empty() || line.back() != '\r') {
      error_ = net_error::kHeaderLineWithoutCrLf;
      return true;
    }
    rest.remove_prefix(end + 1);
    line.remove_suffix(1);
    if (line.front() == ' ' || line.front() == '\t') {
      // A folded line continues the header before it; one before any
      // header is dropped.
      if (previous) *previous += trimmed(line);
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) {
      error_ = net_error::kEmptyHeaderName;
      return true;
    }
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    previous = &headers_[lowerCase(line.substr(0, colon))];
    *previous += value;
  }

  if (const std::string* length = header("content-length")) {
    const std::string_view digits = trimmed(*length);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      error_ = net_error::kNoBodyFraming;
      return true;
    }
    uint64_t value = 0;
    for (const char c : digits) {
      value = value * 10 + static_cast<uint64_t>(c - '0');
      if (value > bodyLimit_) {
        error_ = net_error::kBodyTooLong;
        return true;
      }
    }
    expected_ = value;
    state_ = expected_ == 0 ? DONE : LENGTH;
    return false;
  }
  const std::string* encoding = header("transfer-encoding");
  if (!encoding) {
    error_ = net_error::kNoBodyFraming;
    return true;
  }
  if (lowerCase(trimmed(*encoding)) != "chunked") {
    error_ = net_error::kUnknownTransferEncoding;
    return true;
  }
  state_ = CHUNKED;
  return false;
}

bool CHttpResponseParser::store(std::string_view piece) {
  if (piece.empty()) return false;
  if (piece.size() > bodyLimit_ - received_) {
    error_ = net_error::kBodyTooLong;
    return true;
  }
  received_ += piece.size();
  if (outputName_.empty()) {
    body_.append(piece);
    return false;
  }
  if (!output_) {
    output_ = std::fopen(platform::nativePath(outputName_).c_str(), "wb");
    if (!output_) {
      error_ = net_error::kBodyWriteFailed;
      return true;
    }
  }
  if (std::fwrite(piece.data(), 1, piece.size(), output_) != piece.size()) {
    error_ = 371;
    return true;
  }
  return false;
}

CHttpResponseParser::Result CHttpResponseParser::finish() {
  state_ = DONE;
  finished_ = true;
  if (outputName_.empty()) return Result::Complete;
  // An empty body still leaves its (empty) file.
  if (!output_) output_ = std::fopen(platform::nativePath(outputName_).c_str(), "wb");
  if (!output_) return fail(net_error::kOutputFileMissing);
  const bool failed = std::fclose(output_) != 0;
  output_ = nullptr;
  return failed ? fail(449) : Result::Complete;
}

CHttpResponseParser::Result CHttpResponseParser::feed(std::string_view data, std::size_t& consumed) {
  consumed = 0;
  if (error_ != 0) return Result::Failed;
  if (state_ == HEAD) {
    const std::size_t before = head_.size();
    const std::size_t room = kHeadLimit - before;
    head_.append(data.substr(0, room));
    const std::size_t from = before < 3 ? 0 : before - 3;
    const std::size_t end = head_.find("\r\n\r\n", from);
    if (end == std::string::npos) {
      if (head_.size() >= kHeadLimit) return fail(net_error::kHeadTooLong);
      consumed = data.size();
      return Result::More;
    }
    head_.resize(end + 4);
    consumed = head_.size() - before;
    if (parseHead()) return fail(error_);
    return Result::HeadDone;
  }
  if (finished_) return Result::Complete;
  if (state_ == DONE) return finish();
  while (consumed < data.size()) {
    std::string_view rest = data.substr(consumed);
    if (state_ == LENGTH) {
      const std::string_view piece = rest.substr(0, static_cast<std::size_t>(std::min<uint64_t>(rest.size(), expected_ - received_)));
      consumed += piece.size();
      if (store(piece)) return fail(error_);
      if (received_ == expected_) return finish();
      continue;
    }
    // Chunked.
    if (chunkPart_ == DATA_END) {
      const std::size_t skipped = std::min(rest.size(), skip_);
      skip_ -= skipped;
      consumed += skipped;
      if (skip_ == 0) chunkPart_ = SIZE_LINE;
      continue;
    }
    if (chunkPart_ == DATA) {
      const std::string_view piece = rest.substr(0, static_cast<std::size_t>(std::min<uint64_t>(rest.size(), chunkLeft_)));
      consumed += piece.size();
      chunkLeft_ -= piece.size();
      if (store(piece)) return fail(error_);
      if (chunkLeft_ == 0) {
        chunkPart_ = DATA_END;
        skip_ = 2;
      }
      continue;
    }
    const std::size_t lineEnd = rest.find('\n');
    const std::string_view piece = rest.substr(0, lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1);
    consumed += piece.size();
    sizeLine_.append(piece);
    if (sizeLine_.size() > kChunkLineLimit) return fail(net_error::kHeadTooLong);
    if (lineEnd == std::string_view::npos) continue;
    uint64_t size = 0;
    for (const char c : sizeLine_) {
      const int digit = hexDigit(c);
      if (digit < 0) break;
      size = size * 16 + static_cast<uint64_t>(digit);
      if (size > bodyLimit_) return fail(net_error::kBodyTooLong);
    }
    sizeLine_.clear();
    if (size == 0) return finish();
    chunkLeft_ = size;
    chunkPart_ = DATA;
  }
  return Result::More;
}
