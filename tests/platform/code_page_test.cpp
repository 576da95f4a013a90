#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/real_fixtures.h"

namespace {

constexpr int kShiftJis = 0;
constexpr int kEuc = 1;
constexpr int kUtf8 = 2;

std::string textFixtures() { return realFixtures() + "text/"; }

std::string readFixture(const std::string& relative) {
  std::ifstream file(textFixtures() + relative, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

struct Known {
  const char* utf8;
  const char* shiftJis;
  const char* euc;
};

// Characters whose bytes in each encoding are fixed by the published tables.
const Known kKnown[] = {
    {"\xE3\x81\x82", "\x82\xA0", "\xA4\xA2"},              // あ
    {"\xE8\xA1\xA8", "\x95\x5C", "\xC9\xBD"},              // 表: trail byte 0x5C
    {"\xE2\x91\xA0", "\x87\x40", "\xAD\xA1"},              // ①, NEC row 13
    {"\xE3\x88\xB1", "\x87\x8A", "\xAD\xEA"},              // ㈱, NEC row 13
    {"\xE9\xAB\x99", "\xFB\xFC", "\x8F\xF4\xFB"},          // 髙, IBM extension
    {"\xEF\xBD\xB1", "\xB1", "\x8E\xB1"},                  // ｱ, half-width katakana
    {"\xEF\xBD\x9E", "\x81\x60", "\xA1\xC1"},              // ～ (the Windows wave dash)
    {"\\~", "\\~", "\\~"},                                 // ASCII stays ASCII
    {"a\xE6\xBC\xA2\xE5\xAD\x97z", "a\x8A\xBF\x8E\x9Az", "a\xB4\xC1\xBB\xFAz"},  // 漢字
};

TEST(CodePage, KnownCharactersBothWays) {
  for (const Known& k : kKnown) {
    SCOPED_TRACE(k.utf8);
    EXPECT_EQ(CCodePage::fromUtf8(k.utf8, kShiftJis), k.shiftJis);
    EXPECT_EQ(CCodePage::fromUtf8(k.utf8, kEuc), k.euc);
    EXPECT_EQ(CCodePage::toUtf8(k.shiftJis, kShiftJis), k.utf8);
    EXPECT_EQ(CCodePage::toUtf8(k.euc, kEuc), k.utf8);
    EXPECT_EQ(CCodePage::toUtf8(k.utf8, kUtf8), k.utf8);
  }
}

TEST(CodePage, Utf16RoundTrips) {
  const std::u16string text = u"A\u3042\u8868\uFF71\\~\U0001F600";
  EXPECT_EQ(CCodePage::toUtf16("A\xE3\x81\x82\xE8\xA1\xA8\xEF\xBD\xB1\\~\xF0\x9F\x98\x80", kUtf8), text);
  EXPECT_EQ(CCodePage::toUtf16(CCodePage::fromUtf16(text, kUtf8), kUtf8), text);
  // Shift_JIS and EUC-JP cannot hold the emoji; everything else survives.
  const std::u16string withoutEmoji = text.substr(0, text.size() - 2);
  EXPECT_EQ(CCodePage::toUtf16(CCodePage::fromUtf16(text, kShiftJis), kShiftJis), withoutEmoji);
  EXPECT_EQ(CCodePage::toUtf16(CCodePage::fromUtf16(text, kEuc), kEuc), withoutEmoji);
  EXPECT_EQ(CCodePage::toUtf16("\x95\x5C", kShiftJis), u"\u8868");
}

struct Dropped {
  const char* input;
  int encoding;
  const char* utf8;
};

TEST(CodePage, InvalidBytesAreDroppedOneAtATime) {
  const Dropped cases[] = {
      {"A\x80" "B", kShiftJis, "AB"},
      {"A\xFD\xFE\xFF" "B", kShiftJis, "AB"},
      {"\x82\xA0\x82", kShiftJis, "\xE3\x81\x82"},            // truncated last character
      {"\x81\x20z", kShiftJis, " z"},                         // bad trail: only the lead goes
      {"\x81", kShiftJis, ""},
      {"\xA4\xA2\xA4", kEuc, "\xE3\x81\x82"},
      {"\x8E" "A", kEuc, "A"},
      {"\x8F\xA1", kEuc, ""},
      {"\x8E\xF9\xA1", kEuc, "\xE7\xBA\x8A"},                  // then 纊 (row 89)
      {"a\xC0\xAF" "b", kUtf8, "ab"},                         // overlong '/'
      {"a\xED\xA0\x80" "b", kUtf8, "ab"},                     // surrogate
      {"a\xF4\x90\x80\x80" "b", kUtf8, "ab"},                 // above U+10FFFF
      {"a\xE3\x81", kUtf8, "a"},                              // truncated
      {"\x80\xE3\x81\x82", kUtf8, "\xE3\x81\x82"},            // stray continuation byte
  };
  for (const Dropped& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(CCodePage::toUtf8(c.input, c.encoding), c.utf8);
  }
}

TEST(CodePage, UnrepresentableCharactersAreDropped) {
  // EUC-JP rows 89–92 hold the NEC-selected kanji, not private-use characters.
  EXPECT_EQ(CCodePage::toUtf8("\xF9\xA1", kEuc), "\xE7\xBA\x8A");                  // 纊
  EXPECT_EQ(CCodePage::fromUtf8("a\xEE\x85\xB8\xEE\x8B\xAFz", kEuc), "az");       // U+E178, U+E2EF
  EXPECT_EQ(CCodePage::fromUtf8("\xEE\x85\xB7\xEE\x8B\xB0", kEuc), "\xF8\xFE\xFD\xA1");
  EXPECT_EQ(CCodePage::fromUtf8("a\xC3\x84z", kShiftJis), "az");             // Ä
  EXPECT_EQ(CCodePage::fromUtf8("a\xF0\x9F\x98\x80z", kEuc), "az");          // emoji
  EXPECT_EQ(CCodePage::fromUtf16(u"a\xD800z\xDC00", kUtf8), "az");          // lone surrogates
  EXPECT_EQ(CCodePage::fromUtf16(u"a\xD800z", kShiftJis), "az");
}

TEST(CodePage, EmbeddedZeroBytesAreCharacters) {
  const std::string text("a\0b", 3);
  EXPECT_EQ(CCodePage::toUtf8(text, kShiftJis), text);
  EXPECT_EQ(CCodePage::fromUtf8(text, kEuc), text);
}

// The same text in each encoding decodes to the UTF-8 version, byte for byte.
TEST(CodePage, RealTextsDecodeToTheirUtf8Version) {
  struct Case {
    const char* file;
    int encoding;
    const char* utf8File;
  };
  const Case cases[] = {
      {"golang-x-text/rashomon-shift-jis.txt", kShiftJis, "golang-x-text/rashomon-utf-8.txt"},
      {"golang-x-text/rashomon-euc-jp.txt", kEuc, "golang-x-text/rashomon-utf-8.txt"},
      {"vim/tutor.ja.sjis", kShiftJis, "vim/tutor.ja.utf-8"},
      {"vim/tutor.ja.euc", kEuc, "vim/tutor.ja.utf-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = readFixture(c.file);
    const std::string utf8 = readFixture(c.utf8File);
    ASSERT_FALSE(bytes.empty());
    ASSERT_FALSE(utf8.empty());
    EXPECT_EQ(CCodePage::toUtf8(bytes, c.encoding), utf8);
    EXPECT_EQ(CCodePage::fromUtf8(utf8, c.encoding), bytes);
    EXPECT_EQ(CCodePage::fromUtf16(CCodePage::toUtf16(bytes, c.encoding), c.encoding), bytes);
  }
  const std::string symbols = readFixture("mecab-ipadic/Symbol.csv");
  ASSERT_FALSE(symbols.empty());
  EXPECT_EQ(CCodePage::fromUtf8(CCodePage::toUtf8(symbols, kEuc), kEuc), symbols);
}

// Every double-byte code, one per line, against the web's decoders (which
// follow Windows). Lines the reference marks invalid (U+FFFD) are skipped:
// there the reference substitutes where we drop.
TEST(CodePage, ExhaustiveDecodeMatchesReference) {
  struct Case {
    const char* input;
    const char* reference;
    int encoding;
  };
  const Case cases[] = {
      {"encoding_rs/shift_jis_in.txt", "encoding_rs/shift_jis_in_ref.txt", kShiftJis},
      {"encoding_rs/jis0208_in.txt", "encoding_rs/jis0208_in_ref.txt", kEuc},
      {"encoding_rs/jis0212_in.txt", "encoding_rs/jis0212_in_ref.txt", kEuc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::vector<std::string> input = lines(readFixture(c.input));
    const std::vector<std::string> reference = lines(readFixture(c.reference));
    ASSERT_GT(input.size(), 5000u);
    ASSERT_EQ(input.size(), reference.size());
    int compared = 0;
    for (size_t i = 5; i < input.size(); ++i) {  // after the licence header
      if (reference[i].find("\xEF\xBF\xBD") != std::string::npos) continue;
      // JIS X 0212 0x2243: EUC-JP-MS gives the full-width broken bar U+FFE4
      // where the web's table has U+00A6.
      if (input[i] == "\x8F\xA2\xC3") continue;
      EXPECT_EQ(CCodePage::toUtf8(input[i], c.encoding), reference[i]) << "line " << i + 1;
      ++compared;
    }
    EXPECT_GT(compared, 5000);
  }
}

TEST(CodePage, ExhaustiveEncodeMatchesReference) {
  const std::vector<std::string> input = lines(readFixture("encoding_rs/shift_jis_out.txt"));
  const std::vector<std::string> reference = lines(readFixture("encoding_rs/shift_jis_out_ref.txt"));
  ASSERT_GT(input.size(), 5000u);
  ASSERT_EQ(input.size(), reference.size());
  for (size_t i = 5; i < input.size(); ++i)
    EXPECT_EQ(CCodePage::fromUtf8(input[i], kShiftJis), reference[i]) << "line " << i + 1;

  // EUC-JP: the NEC-selected IBM kanji are written as their JIS X 0212 codes
  // (0x8F ...), where the reference uses rows 89–92; both decode to the same
  // character.
  const std::vector<std::string> eucInput = lines(readFixture("encoding_rs/jis0208_out.txt"));
  const std::vector<std::string> eucReference = lines(readFixture("encoding_rs/jis0208_out_ref.txt"));
  ASSERT_GT(eucInput.size(), 5000u);
  ASSERT_EQ(eucInput.size(), eucReference.size());
  int necSelected = 0;
  for (size_t i = 5; i < eucInput.size(); ++i) {
    const std::string encoded = CCodePage::fromUtf8(eucInput[i], kEuc);
    const unsigned char lead = eucReference[i].empty() ? 0 : static_cast<unsigned char>(eucReference[i][0]);
    if (lead >= 0xF9 && lead <= 0xFC) {
      ++necSelected;
      EXPECT_EQ(CCodePage::toUtf8(encoded, kEuc), eucInput[i]) << "line " << i + 1;
      EXPECT_EQ(CCodePage::toUtf8(eucReference[i], kEuc), eucInput[i]) << "line " << i + 1;
    } else {
      EXPECT_EQ(encoded, eucReference[i]) << "line " << i + 1;
    }
  }
  EXPECT_GT(necSelected, 300);
}

}  // namespace
