// Any bytes as what a debug-server connection receives, whole and in
// pieces: the request reader must stay in bounds and answer the same
// requests either way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/http_actor.h"

namespace {

class CRecordingActor : public CHttpActor {
 public:
  CRecordingActor() : CHttpActor(-1, "127.0.0.1") {}
  std::string seen;

 protected:
  void onGet(const std::string& target) override { seen += "G" + target + '\n'; }
  void onPost(const std::string& target, const std::string& body) override { seen += "P" + target + '\n' + body + '\n'; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 13;
  const char* bytes = reinterpret_cast<const char*>(data) + 1;
  const std::size_t length = size - 1;
  // A zero byte ends what one receive hands over: only zero-free input
  // reads the same in pieces.
  bool hasZero = false;
  for (std::size_t i = 0; i < length; ++i) hasZero = hasZero || bytes[i] == 0;
  CRecordingActor whole;
  whole.onData(bytes, length);
  CRecordingActor split;
  for (std::size_t at = 0; at < length; at += piece) split.onData(bytes + at, std::min(piece, length - at));
  if (!hasZero && whole.seen != split.seen) std::abort();
  return 0;
}
