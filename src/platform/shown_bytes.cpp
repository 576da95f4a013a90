/*
 * Walks the bytes once, copying printable ASCII and whole UTF-8 sequences and escaping each other
 * byte singly.
 */
#include "platform/shown_bytes.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at `at`, 0 when there is none.
std::size_t utf8Length(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The second byte has a narrower range after some leads: E0 and F0 would allow overlong forms,
    // ED surrogates, and F4 code points above U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char c = byte(at + i);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

std::string shownBytes(std::string_view bytes, std::size_t limit) {
  std::string shown;
  std::size_t at = 0;
  // The limit is tested before each piece, so the last may pass it: at 199 of 200 bytes an escape
  // still adds four, giving 203 before the dots.
  while (at < bytes.size() && shown.size() < limit) {
    const unsigned char c = static_cast<unsigned char>(bytes[at]);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
      ++at;
    } else if (const std::size_t length = c >= 0x80 ? utf8Length(bytes, at) : 0) {
      shown.append(bytes.substr(at, length));
      at += length;
    } else {
      // Backslash, x, two digits and the terminating zero.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
      ++at;
    }
  }
  if (at < bytes.size()) shown += "...";
  return shown;
}
