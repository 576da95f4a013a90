// Any bytes as a server's response, fed whole and in pieces whose sizes the
// first byte chooses: the reader must stay in bounds, within its limits,
// and give the same result either way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/http_response_parser.h"

namespace {

struct CRun {
  CHttpResponseParser::Result result = CHttpResponseParser::Result::More;
  std::string body;
  int error = 0;
};

CRun run(std::string_view bytes, std::size_t piece) {
  CHttpResponseParser parser;
  parser.setBodyLimit(1 << 20);
  CRun out;
  while (!bytes.empty()) {
    std::string_view next = bytes.substr(0, piece);
    bytes.remove_prefix(next.size());
    for (;;) {
      std::size_t consumed = 0;
      out.result = parser.feed(next, consumed);
      if (consumed > next.size()) std::abort();
      next.remove_prefix(consumed);
      if (out.result != CHttpResponseParser::Result::HeadDone) break;
    }
    if (out.result != CHttpResponseParser::Result::More) break;
  }
  out.body = parser.body();
  out.error = parser.error();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 17;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const CRun whole = run(bytes, bytes.size() + 1);
  const CRun split = run(bytes, piece);
  if (whole.result != split.result || whole.body != split.body || whole.error != split.error) std::abort();
  return 0;
}
