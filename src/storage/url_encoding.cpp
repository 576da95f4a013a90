/*
 * Escapes byte by byte, so a multi-byte UTF-8 character becomes several escapes.
 */
#include "storage/url_encoding.h"

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string urlEncoded(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    // Where char is signed, a negative value would index kUpperHex out of range.
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      out += c;
    } else {
      out += '%';
      // Byte 0x2F gives digits 2 and 15: "%2F".
      out += kUpperHex[byte >> 4];
      out += kUpperHex[byte & 15];
    }
  }
  return out;
}
