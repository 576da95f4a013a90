#pragma once
// A multipart/form-data body: parts in order, each a header text and its
// content.

#include <ctime>
#include <string>
#include <vector>

class CMimeMultiPart {
 public:
  void add(std::string header, std::string content) { parts_.push_back({std::move(header), std::move(content)}); }
  bool empty() const { return parts_.empty(); }

  // The boundary: the time in seconds, in decimal, lengthened with "-" and
  // a count while any part's content holds it.
  std::string boundary(std::time_t now) const;
  // The body with that boundary, and the Content-Type header's value.
  std::string body(const std::string& boundary) const;
  static std::string contentType(const std::string& boundary) { return "multipart/form-data; boundary=" + boundary; }
  // The name a file part carries: the last component of its path (after
  // "/" or "\\").
  static std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }

 private:
  struct CPart {
    std::string header;
    std::string content;
  };
  std::vector<CPart> parts_;
};
