// A game's native module for the callnative tests: Echo answers its text
// behind "echo:", in memory the caller hands back through Delete (which a
// build with VELMORA_NO_DELETE leaves out).

#include <cstdlib>
#include <cstring>

extern "C" {

const char* Echo(const char* text) {
  const std::size_t length = std::strlen(text);
  auto* answer = static_cast<char*>(std::malloc(length + 6));
  std::memcpy(answer, "echo:", 5);
  std::memcpy(answer + 5, text, length + 1);
  return answer;
}

#ifndef VELMORA_NO_DELETE
void Delete(const char* text) { std::free(const_cast<char*>(text)); }
#endif
}
