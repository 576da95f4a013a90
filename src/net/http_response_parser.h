#pragma once
// The incremental reader of one HTTP/1.1 response: the status line and the
// headers, then a body framed by content-length or chunked encoding, fed
// in pieces of any size. The body is kept in memory or written to a file
// as it comes. The head may be at most kHeadLimit bytes and a body at most
// the body limit; beyond them the response fails. Bytes after the end of
// the response are not read.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

class CHttpResponseParser {
 public:
  static constexpr std::size_t kHeadLimit = 64 * 1024;
  static constexpr uint64_t kDefaultBodyLimit = 64ull * 1024 * 1024;

  enum class Result { More, HeadDone, Complete, Failed };

  CHttpResponseParser() = default;
  ~CHttpResponseParser();
  CHttpResponseParser(const CHttpResponseParser&) = delete;
  CHttpResponseParser& operator=(const CHttpResponseParser&) = delete;

  // The body goes to this file (an engine name) instead of memory.
  void setOutputFile(std::string name) { outputName_ = std::move(name); }
  void setBodyLimit(uint64_t limit) { bodyLimit_ = limit; }

  // Reads bytes of the response from data; consumed says how many were
  // taken. HeadDone once when the head has been read (the caller may then
  // give the response up, as for a redirect), Complete when the whole
  // response has, Failed with error() set.
  Result feed(std::string_view data, std::size_t& consumed);
  // Starts over for another response.
  void reset();

  int status() const { return status_; }
  // Lower-case name to value; a repeated header's values joined.
  const std::map<std::string, std::string>& headers() const { return headers_; }
  const std::string* header(const std::string& lowerName) const;
  // The body kept in memory (empty when it went to a file).
  const std::string& body() const { return body_; }
  uint64_t bodyLength() const { return received_; }
  int error() const { return error_; }

 private:
  enum State { HEAD = 1, LENGTH = 2, CHUNKED = 3, DONE = 4 };
  enum ChunkPart { SIZE_LINE, DATA, DATA_END };

  Result fail(int code);
  bool parseHead();
  bool store(std::string_view piece);
  Result finish();

  State state_ = HEAD;
  std::string head_;
  int status_ = 0;
  std::map<std::string, std::string> headers_;
  uint64_t expected_ = 0;
  uint64_t received_ = 0;
  uint64_t chunkLeft_ = 0;
  ChunkPart chunkPart_ = SIZE_LINE;
  std::string sizeLine_;
  std::size_t skip_ = 0;
  std::string body_;
  std::string outputName_;
  std::FILE* output_ = nullptr;
  uint64_t bodyLimit_ = kDefaultBodyLimit;
  int error_ = 0;
  bool finished_ = false;
};
