#pragma once
// One HTTP/1.1 request and its response over a CClientSocket: the request
// text written into the send queue, the response read as it arrives by
// the incremental parser, redirects of a GET followed (at most
// kRedirectLimit). Advanced by the caller once per frame. Main thread only.

#include <cstdint>
#include <map>
#include <string>

#include "net/client_socket.h"
#include "net/http_response_parser.h"

class CHttpSocket : public CClientSocket {
 public:
  static constexpr int kRedirectLimit = 10;
  static constexpr const char* kUserAgent = "CHttpSocket/1.0 (Windows) Velmora Framework";

  enum class Poll { Pending, Complete, Failed };

  // Port 0 means 80 (443 when secure).
  CHttpSocket(std::string host, uint16_t port, bool secure = false);

  void setRequestHeaders(std::map<std::string, std::string> headers) { headers_ = std::move(headers); }
  void setOutputFile(std::string name) { parser_.setOutputFile(std::move(name)); }
  void setBodyLimit(uint64_t limit) { parser_.setBodyLimit(limit); }

  // Writes the request into the send queue and starts sending it; true
  // when sending failed at once.
  bool get(const std::string& target);
  bool post(const std::string& target, const std::string& body);
  // The request text as it is sent.
  std::string requestText(const std::string& target, const std::string* body) const;

  // Reads what has arrived into the response.
  Poll poll();
  int status() const { return parser_.status(); }
  const CHttpResponseParser& response() const { return parser_; }

 private:
  bool follow(const std::string& location);

  std::map<std::string, std::string> headers_;
  bool post_ = false;
  int redirects_ = 0;
  std::string unparsed_;
  std::string block_;
  CHttpResponseParser parser_;
};
