#pragma once
// A web address split into its parts: scheme (up to and including "://",
// possibly empty), host, port text, path, query (from "?") and fragment
// (from "#"). Without "://" the text is a host followed by a path.

#include <cstdint>
#include <string>

class CUrl {
 public:
  explicit CUrl(const std::string& url);

  const std::string& scheme() const { return scheme_; }
  const std::string& host() const { return host_; }
  const std::string& portText() const { return portText_; }
  const std::string& path() const { return path_; }
  const std::string& query() const { return query_; }
  const std::string& fragment() const { return fragment_; }
  // The port text as a decimal number; 0 when there is none.
  int32_t port() const;
  // The port a connection uses: the given one, else 443 for https and 80.
  uint16_t connectionPort() const;
  bool secure() const;
  // What a request asks for: the path and the query.
  std::string target() const { return path_ + query_; }
  // Whether a request can be made of it: a host without blanks or control
  // bytes, a known scheme (none, http or https), a port up to 65535 and a
  // target without line breaks.
  bool usable() const;

 private:
  std::string scheme_;
  std::string host_;
  std::string portText_;
  std::string path_;
  std::string query_;
  std::string fragment_;
};
