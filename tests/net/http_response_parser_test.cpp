// The response reader fed whole and split at every byte boundary, and the
// responses it refuses; the request text; addresses; multipart bodies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/error_codes.h"
#include "net/http_response_parser.h"
#include "net/http_socket.h"
#include "net/mime_multipart.h"
#include "net/url.h"

namespace {

struct CParsed {
  CHttpResponseParser::Result result = CHttpResponseParser::Result::More;
  int status = 0;
  std::string body;
  std::string header;  // of "x-twice"
  int error = 0;
};

// Feeds the pieces in order, as the socket would hand them over.
CParsed feedPieces(const std::vector<std::string>& pieces, uint64_t limit = CHttpResponseParser::kDefaultBodyLimit) {
  CHttpResponseParser parser;
  parser.setBodyLimit(limit);
  CParsed parsed;
  for (const std::string& piece : pieces) {
    std::string_view rest(piece);
    for (;;) {
      std::size_t consumed = 0;
      parsed.result = parser.feed(rest, consumed);
      rest.remove_prefix(consumed);
      if (parsed.result == CHttpResponseParser::Result::HeadDone) continue;
      break;
    }
    if (parsed.result != CHttpResponseParser::Result::More) break;
  }
  parsed.status = parser.status();
  parsed.body = parser.body();
  if (const std::string* twice = parser.header("x-twice")) parsed.header = *twice;
  parsed.error = parser.error();
  return parsed;
}

const std::string kLengthResponse =
    "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nX-Twice: a\r\nx-twice: b\r\n\r\nhello world";
const std::string kChunkedResponse =
    "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\nX-Twice: one\r\n  two\r\n\r\n"
    "5;ext=1\r\nhello\r\n1\r\n \r\nA\r\n0123456789\r\n0\r\n\r\n";

TEST(HttpResponseParser, EverySplitOfAResponseGivesTheSameResult) {
  struct Row {
    const std::string* response;
    int status;
    std::string body;
    std::string header;
  } rows[] = {
      {&kLengthResponse, 200, "hello world", "ab"},
      {&kChunkedResponse, 201, "hello 0123456789", "onetwo"},
  };
  for (const Row& row : rows) {
    const std::string& response = *row.response;
    for (std::size_t first = 0; first <= response.size(); ++first) {
      for (std::size_t second = first; second <= response.size(); second += 7) {
        const CParsed parsed =
            feedPieces({response.substr(0, first), response.substr(first, second - first), response.substr(second)});
        ASSERT_EQ(parsed.result, CHttpResponseParser::Result::Complete) << first << "," << second;
        EXPECT_EQ(parsed.status, row.status);
        EXPECT_EQ(parsed.body, row.body) << first << "," << second;
        EXPECT_EQ(parsed.header, row.header);
      }
    }
    // One byte at a time.
    std::vector<std::string> bytes;
    for (const char c : response) bytes.emplace_back(1, c);
    EXPECT_EQ(feedPieces(bytes).body, row.body);
  }
}

TEST(HttpResponseParser, BytesAfterTheBodyAreNotKept) {
  const CParsed parsed = feedPieces({"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef"});
  EXPECT_EQ(parsed.result, CHttpResponseParser::Result::Complete);
  EXPECT_EQ(parsed.body, "abc");
  EXPECT_EQ(feedPieces({"HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n"}).result, CHttpResponseParser::Result::Complete);
}

TEST(HttpResponseParser, BadResponsesFailWithTheirPlace) {
  const std::string endless = "HTTP/1.1 200 OK\r\n" + std::string(70000, 'a');
  std::string manyHeaders = "HTTP/1.1 200 OK\r\n";
  while (manyHeaders.size() < 70000) manyHeaders += "X-Header: value\r\n";
  struct Row {
    std::string response;
    int error;
  } rows[] = {
      {"garbage\r\n\r\n", net_error::kBadStatusLine},
      {"HTTP/1.1 OK\r\nContent-Length: 1\r\n\r\nx", net_error::kBadStatusLine},
      {"HTTP/1.1 200 OK\nContent-Length: 1\r\n\r\nx", net_error::kBadStatusLine},
      {"HTTP/1.1 200 OK\r\n: empty\r\n\r\n", net_error::kEmptyHeaderName},
      {"HTTP/1.1 200 OK\r\nno colon here\r\n\r\n", net_error::kEmptyHeaderName},
      {"HTTP/1.1 200 OK\r\nContent-Length: 1\nX: y\r\n\r\nx", net_error::kHeaderLineWithoutCrLf},
      {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\nbody", net_error::kNoBodyFraming},
      {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", net_error::kNoBodyFraming},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", net_error::kUnknownTransferEncoding},
      {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", net_error::kBodyTooLong},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\n", net_error::kBodyTooLong},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1" + std::string(2000, ';'), net_error::kHeadTooLong},
      {endless, net_error::kHeadTooLong},
      {manyHeaders, net_error::kHeadTooLong},
  };
  for (const Row& row : rows) {
    const CParsed parsed = feedPieces({row.response});
    EXPECT_EQ(parsed.result, CHttpResponseParser::Result::Failed) << row.response.substr(0, 60);
    EXPECT_EQ(parsed.error, row.error) << row.response.substr(0, 60);
  }
}

TEST(HttpResponseParser, ABodyBeyondTheLimitFailsAsItArrives) {
  const CParsed chunked = feedPieces({"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "8\r\n12345678\r\n",
                                      "8\r\n12345678\r\n"},
                                     12);
  EXPECT_EQ(chunked.result, CHttpResponseParser::Result::Failed);
  EXPECT_EQ(chunked.error, net_error::kBodyTooLong);
  EXPECT_EQ(feedPieces({"HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\n"}, 12).error, net_error::kBodyTooLong);
  EXPECT_EQ(feedPieces({"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n123456789012"}, 12).body, "123456789012");
}

TEST(HttpRequestText, GetAndPostAreWrittenAsSent) {
  CHttpSocket socket("example.test", 0);
  socket.setRequestHeaders({{"X-B", "2"}, {"X-A", "1"}});
  EXPECT_EQ(socket.requestText("path?q=1", nullptr),
            "GET /path?q=1 HTTP/1.1\r\nHost: example.test\r\nUser-Agent: CHttpSocket/1.0 (Windows) Velmora Framework\r\n"
            "Connection: Keep-Alive\r\nCache-Control: no-cache\r\nX-A: 1\r\nX-B: 2\r\n\r\n");
  const std::string body = "a=1&b=x y";
  EXPECT_EQ(socket.requestText("/form", &body),
            "POST /form HTTP/1.1\r\nHost: example.test\r\nUser-Agent: CHttpSocket/1.0 (Windows) Velmora Framework\r\n"
            "Connection: Keep-Alive\r\nCache-Control: no-cache\r\nContent-Length: 9\r\nX-A: 1\r\nX-B: 2\r\n\r\na=1&b=x y");
}

TEST(Url, PartsOfAddresses) {
  struct Row {
    std::string url, host, port, target, fragment;
    uint16_t connectionPort;
    bool usable;
  } rows[] = {
      {"http://example.test/a/b?x=1#top", "example.test", "", "/a/b?x=1", "#top", 80, true},
      {"http://127.0.0.1:8080/p", "127.0.0.1", "8080", "/p", "", 8080, true},
      {"https://secure.test/", "secure.test", "", "/", "", 443, true},
      {"example.test/path", "example.test", "", "/path", "", 80, true},
      {"http://host.only", "host.only", "", "", "", 80, true},
      {"ftp://example.test/file", "example.test", "", "/file", "", 80, false},
      {"http:///nohost", "", "", "/nohost", "", 80, false},
      {"http://bad host/", "bad host", "", "/", "", 80, false},
      {"http://h:99999/", "h", "99999", "/", "", 80, false},
      {"http://h/a\r\nX-Injected: 1", "h", "", "/a\r\nX-Injected: 1", "", 80, false},
  };
  for (const Row& row : rows) {
    const CUrl url(row.url);
    EXPECT_EQ(url.host(), row.host) << row.url;
    EXPECT_EQ(url.portText(), row.port) << row.url;
    EXPECT_EQ(url.target(), row.target) << row.url;
    EXPECT_EQ(url.fragment(), row.fragment) << row.url;
    EXPECT_EQ(url.connectionPort(), row.connectionPort) << row.url;
    EXPECT_EQ(url.usable(), row.usable) << row.url;
  }
}

TEST(MimeMultiPart, BodyBytesAndABoundaryNoContentHolds) {
  CMimeMultiPart parts;
  parts.add("Content-Disposition: form-data; name=\"a\"", "1");
  parts.add("Content-Disposition: form-data; name=\"f\"; filename=\"x.bin\"", std::string("\0\r\n--9", 6));
  EXPECT_EQ(parts.body("77"),
            "--77\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
            "--77\r\nContent-Disposition: form-data; name=\"f\"; filename=\"x.bin\"\r\n\r\n" +
                std::string("\0\r\n--9", 6) + "\r\n--77--\r\n");
  EXPECT_EQ(parts.boundary(8), "8");
  EXPECT_EQ(parts.boundary(9), "9-1");
  EXPECT_EQ(CMimeMultiPart::contentType("77"), "multipart/form-data; boundary=77");
}

}  // namespace
