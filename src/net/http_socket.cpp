#include "net/http_socket.h"

#include "net/error_codes.h"
#include "net/url.h"

namespace {

uint16_t portOrDefault(uint16_t port, bool secure) {
  if (port != 0) return port;
  return secure ? 443 : 80;
}

}  // namespace

CHttpSocket::CHttpSocket(std::string host, uint16_t port, bool secure)
    : CClientSocket(std::move(host), portOrDefault(port, secure), secure) {}

std::string CHttpSocket::requestText(const std::string& target, const std::string* body) const {
  std::string text = body ? "POST " : "GET ";
  if (target.empty() || target[0] != '/') text += '/';
  text += target;
  text += " HTTP/1.1\r\nHost: " + host() + "\r\nUser-Agent: " + kUserAgent +
          "\r\nConnection: Keep-Alive\r\nCache-Control: no-cache\r\n";
  if (body) text += "Content-Length: " + std::to_string(body->size()) + "\r\n";
  for (const auto& [name, value] : headers_) text += name + ": " + value + "\r\n";
  text += "\r\n";
  if (body) text += *body;
  return text;
}

bool CHttpSocket::get(const std::string& target) {
  post_ = false;
  queue(requestText(target, nullptr));
  return sendPending();
}

bool CHttpSocket::post(const std::string& target, const std::string& body) {
  post_ = true;
  queue(requestText(target, &body));
  return sendPending();
}

bool CHttpSocket::follow(const std::string& location) {
  if (++redirects_ > kRedirectLimit) return fail(net_error::kTooManyRedirects, 0);
  const CUrl url(location);
  // A location without a host stays on this server.
  if (url.host().empty()) {
    const std::string sameHost = host();
    retarget(sameHost, port(), secure());
  } else if (!url.usable()) {
    return fail(net_error::kUnusableUrl, 0);
  } else {
    retarget(url.host(), url.connectionPort(), url.secure());
  }
  parser_.reset();
  unparsed_.clear();
  queue(requestText(url.host().empty() ? location : url.target(), nullptr));
  return sendPending();
}

CHttpSocket::Poll CHttpSocket::poll() {
  if (unparsed_.empty()) {
    switch (receive(block_)) {
      case Received::Data: unparsed_.swap(block_); break;
      case Received::Nothing: return Poll::Pending;
      case Received::Failed: return Poll::Failed;
      case Received::Closed:
        // The server went before the response was whole.
        fail(net_error::kReceiveFailed, 10054);
        return Poll::Failed;
    }
  }
  std::string_view rest(unparsed_);
  for (;;) {
    std::size_t consumed = 0;
    const CHttpResponseParser::Result result = parser_.feed(rest, consumed);
    rest.remove_prefix(consumed);
    if (result == CHttpResponseParser::Result::HeadDone) {
      const int status = parser_.status();
      const std::string* location = parser_.header("location");
      if (!post_ && location && (status == 301 || status == 302 || status == 303 || status == 307)) {
        const std::string target = *location;
        return follow(target) ? Poll::Failed : Poll::Pending;
      }
      continue;
    }
    if (result == CHttpResponseParser::Result::Failed) {
      fail(parser_.error(), 0);
      return Poll::Failed;
    }
    unparsed_.clear();
    if (result == CHttpResponseParser::Result::Complete) {
      close();
      return Poll::Complete;
    }
    return Poll::Pending;
  }
}
