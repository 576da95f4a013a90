#include "net/mime_multipart.h"

std::string CMimeMultiPart::boundary(std::time_t now) const {
  const std::string base = std::to_string(static_cast<long long>(now));
  std::string candidate = base;
  for (int count = 1;; ++count) {
    bool found = false;
    for (const CPart& part : parts_) {
      if (part.content.find("--" + candidate) != std::string::npos) found = true;
    }
    if (!found) return candidate;
    candidate = base + "-" + std::to_string(count);
  }
}

std::string CMimeMultiPart::body(const std::string& boundary) const {
  std::string out;
  for (const CPart& part : parts_) {
    out += "--" + boundary + "\r\n";
    out += part.header;
    out += "\r\n\r\n";
    out += part.content;
    out += "\r\n";
  }
  out += "--" + boundary + "--\r\n";
  return out;
}
