#pragma once
// Conversions between the engine's text encodings and Unicode.
//
// Encoding codes are the engine's own: 0 Shift_JIS (Microsoft code page
// 932, with the NEC and IBM rows), 1 EUC-JP (with the NEC rows; rows 89–92
// are the NEC-selected IBM kanji, as Windows reads them), 2 UTF-8.
// UTF-16 strings are sequences of 16-bit code units in machine order.
// Bytes that are not valid in the source encoding, and characters the
// target cannot hold, are skipped; the conversions never fail and never
// read past their input. Safe to call from any thread. Any other encoding
// code is taken as Shift_JIS, the engine's default.

#include <string>
#include <string_view>

class CCodePage {
 public:
  static std::u16string toUtf16(std::string_view bytes, int encoding);
  static std::string fromUtf16(std::u16string_view text, int encoding);
  static std::string toUtf8(std::string_view bytes, int encoding);
  static std::string fromUtf8(std::string_view utf8, int encoding);
};
