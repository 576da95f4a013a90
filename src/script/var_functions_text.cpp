// length, find, substr: byte counts and offsets, not characters.

#include <cstdint>

#include "script/var_call.h"

void varLength(CVarCall& call) { call.setInt(call.name(), static_cast<std::int32_t>(call.text("source").size())); }

// Gives the byte offset of the first match, or -1 without one; an empty search text matches at 0.
void varFind(CVarCall& call) {
  const std::size_t at = call.text("source").find(call.text("string"));
  call.setInt(call.name(), at == std::string::npos ? -1 : static_cast<std::int32_t>(at));
}

void varSubstr(CVarCall& call) {
  const std::string source = call.text("source");
  // The sum below is taken in 64 bits, where two 32-bit numbers cannot overflow it. With 5 bytes
  // of source, position 3 and length 2 pass, while length 3 is an error.
  const std::int64_t position = call.integer("position");
  const std::int64_t length = call.integer("length");
  if (position < 0 || length < 0) {
    call.error("positionパラメータまたはlengthパラメータに負の値が設定されています。");
    return;
  }
  if (position + length > static_cast<std::int64_t>(source.size())) {
    call.error("positionパラメータとlengthパラメータの合計が、sourceパラメータの長さを超えています。");
    return;
  }
  call.setString(call.name(), source.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(length)));
}
