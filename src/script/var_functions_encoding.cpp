// convert_encoding, to_utf8, to_sjis, character_reference_to_utf8.

#include <algorithm>
#include <cstdint>

#include "script/var_call.h"
#include "storage/encoding.h"

// Nothing is converted until both names are given and known; on an error the result variable is
// not written.
void varConvertEncoding(CVarCall& call) {
  if (!call.has("from") || !call.has("to")) {
    call.error("[var system=\"convert_encoding\"] 変換元文字コード(from)または変換先文字コード(to)の指定がありません。");
    return;
  }
  const std::string from = call.text("from");
  const std::string to = call.text("to");
  if (!isConversionName(to) || to == from) {
    call.error("[var system=\"convert_encoding\"] 変換先文字コード(to)に未知の文字コードが指定されています。");
    return;
  }
  if (!isConversionName(from)) {
    call.error("[var system=\"convert_encoding\"] 変換元文字コード(from)に未知の文字コードが指定されています。");
    return;
  }
  call.setString(call.name(), convertEncoding(call.text("source"), from, to));
}

void varToUtf8(CVarCall& call) { call.setString(call.name(), convertEncoding(call.text("source"), "sjis", "utf8")); }

void varToSjis(CVarCall& call) { call.setString(call.name(), convertEncoding(call.text("source"), "utf8", "sjis")); }

namespace {

constexpr std::uint32_t kLastCodePoint = 0x10FFFF;
constexpr char16_t kReplacementCharacter = 0xFFFD;

int digitValue(char c, bool hexadecimal) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hexadecimal) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A code point beyond the BMP is written whole (as its surrogate pair), not
// cut to 16 bits, which would name an unrelated character; values beyond
// Unicode become U+FFFD.
std::u16string codeUnits(std::uint32_t value) {
  if (value > kLastCodePoint) return std::u16string(1, kReplacementCharacter);
  if (value < 0x10000) return std::u16string(1, static_cast<char16_t>(value));
  value -= 0x10000;
  // The 20 bits left are split into two halves of 10. For 0x1F600 they are 0xF600, which gives the
  // pair 0xD83D, 0xDE00.
  return {static_cast<char16_t>(0xD800 + (value >> 10)), static_cast<char16_t>(0xDC00 + (value & 0x3FF))};
}

}  // namespace

// Copies the text byte by byte and replaces each numeric reference: "&#65;" and "&#x41;" both give
// "A". Named references such as "&amp;" stay as they are.
void varCharacterReferenceToUtf8(CVarCall& call) {
  const std::string source = call.text("source");
  std::string result;
  std::size_t i = 0;
  while (i < source.size()) {
    // At the last byte compare sees only 1 character and finds it unequal, so a final '&' is
    // copied.
    if (source.compare(i, 2, "&#") != 0) {
      result += source[i++];
      continue;
    }
    i += 2;
    const bool hexadecimal = i < source.size() && (source[i] == 'x' || source[i] == 'X');
    if (hexadecimal) ++i;
    std::uint32_t value = 0;
    // The value is capped one above the last code point, so a long row of digits cannot overflow:
    // a step reaches at most 0x110000 * 16 + 15, which fits 32 bits. codeUnits turns the cap into
    // U+FFFD.
    for (int digit; i < source.size() && (digit = digitValue(source[i], hexadecimal)) >= 0; ++i)
      value = std::min<std::uint32_t>(value * (hexadecimal ? 16 : 10) + static_cast<std::uint32_t>(digit), kLastCodePoint + 1);
    result += utf16ToUtf8(codeUnits(value));
    if (i < source.size()) ++i;  // the ';', or whatever stands there
  }
  call.setString(call.name(), result);
}
