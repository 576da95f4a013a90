#include "net/url.h"

#include <algorithm>
#include <cctype>

#include "storage/text_fields.h"

namespace {

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool hasControlOrBlank(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

}  // namespace

CUrl::CUrl(const std::string& url) {
  std::size_t at = 0;
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd != std::string::npos) {
    scheme_ = url.substr(0, schemeEnd + 3);
    at = schemeEnd + 3;
  }
  const std::size_t slash = url.find('/', at);
  std::string hostPart = url.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
  const std::size_t colon = hostPart.find(':');
  if (colon != std::string::npos) {
    portText_ = hostPart.substr(colon + 1);
    hostPart.resize(colon);
  }
  host_ = hostPart;
  if (slash == std::string::npos) return;
  std::string rest = url.substr(slash);
  const std::size_t hash = rest.find('#');
  if (hash != std::string::npos) {
    fragment_ = rest.substr(hash);
    rest.resize(hash);
  }
  const std::size_t question = rest.find('?');
  if (question != std::string::npos) {
    query_ = rest.substr(question);
    rest.resize(question);
  }
  path_ = rest;
}

int32_t CUrl::port() const { return leadingInteger(portText_); }

bool CUrl::secure() const { return lowerCase(scheme_) == "https://"; }

uint16_t CUrl::connectionPort() const {
  const int32_t given = port();
  if (given > 0 && given <= 65535) return static_cast<uint16_t>(given);
  return secure() ? 443 : 80;
}

bool CUrl::usable() const {
  const std::string scheme = lowerCase(scheme_);
  if (!scheme.empty() && scheme != "http://" && scheme != "https://") return false;
  if (host_.empty() || hasControlOrBlank(host_)) return false;
  const int32_t given = port();
  if (given < 0 || given > 65535) return false;
  const std::string target = path_ + query_;
  return target.find_first_of("\r\n") == std::string::npos && target.find('\0') == std::string::npos;
}
