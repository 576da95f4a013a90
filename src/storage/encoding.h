#pragma once
// Character encodings of game text.
//
// All engine text is bytes in one game-wide encoding (the encoding code
// below, chosen from ini.Charset). Code that scans text only needs the
// lead-byte rule, so that a trail byte is never taken for a delimiter; the
// conversions are for the few edges that need other encodings (glyph lookup,
// the var command). Conversions never fail: bytes invalid in the source and
// characters the target cannot hold are dropped, and no scanner here reads
// past the end of its input. Safe to call from any thread.

#include <cstddef>
#include <string>
#include <string_view>

// Encoding codes, the same numbers everywhere in the engine.
constexpr int ENCODING_SHIFT_JIS = 0;  // Microsoft code page 932
constexpr int ENCODING_EUC_JP = 1;
constexpr int ENCODING_UTF8 = 2;

// The encoding ini.Charset selects: UTF-8 when the text is "utf-8" once its
// ASCII letters are lowered, Shift_JIS for anything else.
int encodingFromCharset(std::string_view charset);

// Whether `byte` begins a multi-byte character in `encoding`; when it does,
// *trailCount (if given) receives how many bytes follow it. Shift_JIS: 0x81–
// 0x9F and 0xE0–0xFC take one byte. EUC-JP: 0xA1–0xF4 and 0x8E take one
// byte (0x8F, the three-byte prefix, does not count). UTF-8: any byte with
// the top bit set, followed by its count of leading one bits minus one (a
// stray continuation byte is a lead byte with no trail). Other codes: never.
// *trailCount is left alone when the answer is false.
bool isLeadByte(unsigned char byte, int* trailCount, int encoding);

// Bytes of the character that starts at p: the lead byte and its trail
// bytes, cut short at end when the text ends inside the character; 0 when
// p >= end. The trail bytes are taken without checking them.
std::size_t characterLength(const char* p, const char* end, int encoding);

// Same, for the character at `offset` of `text`.
std::size_t characterLength(std::string_view text, std::size_t offset, int encoding);

std::u16string shiftJisToUtf16(std::string_view text);
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

// The names convertEncoding knows: "sjis", "euc", "jis" (ISO-2022-JP) and
// "utf8", as written (lower case).
bool isConversionName(std::string_view name);

// `text` converted from one of the named encodings to another. Between sjis,
// euc and jis the conversion is done on JIS X 0208 row and cell numbers,
// without going through Unicode; utf8 goes through UTF-16 (jis by way of
// euc). An unknown name, or `from` equal to `to`, gives `text` unchanged.
std::string convertEncoding(std::string_view text, std::string_view from, std::string_view to);
