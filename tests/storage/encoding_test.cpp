/*
 * Checks the helpers that pick a text encoding, measure characters and convert text between the
 * names sjis, euc, jis and utf8. Most tests walk a table of rows, while the pair tests hold one
 * text in four encodings and compare the converted bytes exactly. CCodePage serves as a second
 * opinion on the row and cell arithmetic. Arbitrary input has no expected text, so local checkers
 * judge the byte structure of the output instead. A fixture that cannot be read comes back as an
 * empty string, so the tests on real texts check a size first.
 */
#include "storage/encoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/code_page.h"

namespace {

// The shared third-party fixtures live beside the source tree unless
// VELMORA_FIXTURES names their folder.
std::string readTextFixture(const std::string& relative) {
  // Null when the variable is unset; the test on the next line also treats an empty value as
  // unset, and looks at the first character only after the null check.
  const char* root = std::getenv("VELMORA_FIXTURES");
  const std::string folder = std::string(root && *root ? root : VELMORA_SOURCE_DIR "/../shared/fixtures/real") + "/text/";
  // Binary mode keeps the bytes and line ends as stored, which the exact comparisons need. A file
  // that does not open yields an empty string, not an error.
  std::ifstream file(folder + relative, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// Letter case is ignored but the rest must match exactly: "utf8" without the hyphen and "utf-8 "
// with a trailing space both fall back to Shift_JIS, as do the empty name and other charsets.
TEST(Encoding, CharsetSelectsTheEncoding) {
  struct Row {
    const char* charset;
    int expected;
  };
  const Row rows[] = {
      {"utf-8", ENCODING_UTF8},       {"UTF-8", ENCODING_UTF8},       {"Utf-8", ENCODING_UTF8},
      {"utf8", ENCODING_SHIFT_JIS},   {"UTF8", ENCODING_SHIFT_JIS},   {"Shift_JIS", ENCODING_SHIFT_JIS},
      {"", ENCODING_SHIFT_JIS},       {"utf-8 ", ENCODING_SHIFT_JIS}, {"euc-jp", ENCODING_SHIFT_JIS},
      {"utf-16", ENCODING_SHIFT_JIS},
  };
  for (const Row& row : rows) EXPECT_EQ(encodingFromCharset(row.charset), row.expected) << row.charset;
}

// For UTF-8 the trail count is the number of leading one bits less one: 0xE3 is 11100011, so 2,
// and 0xFF gives 7. A continuation byte such as 0x80 therefore counts as a lead byte with no
// trail. The rows sit on both sides of the range edges, and the encoding values 3 and -1 have no
// lead bytes.
TEST(Encoding, LeadBytes) {
  struct Row {
    unsigned char byte;
    int encoding;
    bool lead;
    int trail;
  };
  const Row rows[] = {
      {0x41, ENCODING_SHIFT_JIS, false, 0}, {0x5C, ENCODING_SHIFT_JIS, false, 0},
      {0x80, ENCODING_SHIFT_JIS, false, 0}, {0x81, ENCODING_SHIFT_JIS, true, 1},
      {0x95, ENCODING_SHIFT_JIS, true, 1},  {0x9F, ENCODING_SHIFT_JIS, true, 1},
      {0xA0, ENCODING_SHIFT_JIS, false, 0}, {0xA1, ENCODING_SHIFT_JIS, false, 0},  // half-width katakana
      {0xDF, ENCODING_SHIFT_JIS, false, 0}, {0xE0, ENCODING_SHIFT_JIS, true, 1},
      {0xFC, ENCODING_SHIFT_JIS, true, 1},  {0xFD, ENCODING_SHIFT_JIS, false, 0},
      {0x41, ENCODING_EUC_JP, false, 0},    {0x8E, ENCODING_EUC_JP, true, 1},
      {0x8F, ENCODING_EUC_JP, false, 0},    {0xA0, ENCODING_EUC_JP, false, 0},
      {0xA1, ENCODING_EUC_JP, true, 1},     {0xF4, ENCODING_EUC_JP, true, 1},
      {0xF5, ENCODING_EUC_JP, false, 0},    {0xFE, ENCODING_EUC_JP, false, 0},
      {0x7F, ENCODING_UTF8, false, 0},      {0x80, ENCODING_UTF8, true, 0},
      {0x81, ENCODING_UTF8, true, 0},       {0x82, ENCODING_UTF8, true, 0},
      {0xBF, ENCODING_UTF8, true, 0},       {0xC3, ENCODING_UTF8, true, 1},
      {0xE3, ENCODING_UTF8, true, 2},       {0xF0, ENCODING_UTF8, true, 3},
      {0xFE, ENCODING_UTF8, true, 6},       {0xFF, ENCODING_UTF8, true, 7},
      {0x81, 3, false, 0},                  {0xE3, -1, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "byte " << int(row.byte) << " encoding " << row.encoding);
    // A value no row expects, so the check below can tell an untouched result from a written 0.
    int trail = -1;
    EXPECT_EQ(isLeadByte(row.byte, &trail, row.encoding), row.lead);
    // The trail count is written for lead bytes alone; otherwise the caller's variable keeps its
    // value.
    EXPECT_EQ(trail, row.lead ? row.trail : -1);
    // A caller that needs no trail count may pass null and gets the same answer.
    EXPECT_EQ(isLeadByte(row.byte, nullptr, row.encoding), row.lead);
  }
}

// The length is the lead byte plus its trail bytes, cut to what is left of the text. 0xFF asks for
// eight bytes, but with "abc" behind it only four remain, so the answer is 4.
TEST(Encoding, CharacterLengthStopsAtTheEnd) {
  struct Row {
    std::string text;
    int encoding;
    size_t length;
  };
  // The literal after \xFF is split because a hex escape takes in following hex digits, and a, b
  // and c are such digits.
  const Row rows[] = {
      {"a", ENCODING_SHIFT_JIS, 1},
      {"\x95\x5C", ENCODING_SHIFT_JIS, 2},
      {"\x95", ENCODING_SHIFT_JIS, 1},  // truncated last character
      {"\xB1\x5C", ENCODING_SHIFT_JIS, 1},
      {"\xA4\xA2", ENCODING_EUC_JP, 2},
      {"\xE3\x81\x82", ENCODING_UTF8, 3},
      {"\xE3\x81", ENCODING_UTF8, 2},
      {"\xFF" "abc", ENCODING_UTF8, 4},
      {"\x81\x82", ENCODING_UTF8, 1},
      {"", ENCODING_UTF8, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const char* begin = row.text.data();
    // The pointer form and the index form must agree, including on an empty range, where both give
    // 0.
    EXPECT_EQ(characterLength(begin, begin + row.text.size(), row.encoding), row.length);
    EXPECT_EQ(characterLength(row.text, 0, row.encoding), row.length);
  }
  // An index beyond the end gives 0 as well, so the remaining length must not be computed by an
  // unsigned subtraction that wraps.
  EXPECT_EQ(characterLength(std::string_view("ab"), 5, ENCODING_SHIFT_JIS), 0u);

  // A scanner that steps by characters sees only the real backslashes.
  const std::string text = "a\x95\x5C\\\x83\x5C\\";
  std::vector<size_t> backslashes;
  // The steps are 1, 2, 1, 2, 1. The 0x5C bytes at 2 and 5 are trail bytes and are stepped over,
  // which leaves 3 and 6. The loop ends because a character inside the text has a length of at
  // least 1.
  for (size_t i = 0; i < text.size(); i += characterLength(text, i, ENCODING_SHIFT_JIS))
    if (text[i] == '\\') backslashes.push_back(i);
  EXPECT_EQ(backslashes, (std::vector<size_t>{3, 6}));
}

// Covers a double-byte character whose trail byte is 0x5C next to a real backslash, and a
// character beyond U+FFFF, which takes four bytes in UTF-8 and a surrogate pair in UTF-16.
TEST(Encoding, UnicodeConversions) {
  EXPECT_EQ(shiftJisToUtf16("\x82\xA0\x95\x5C\\\xB1"), u"\u3042\u8868\\\uFF71");
  EXPECT_EQ(utf8ToUtf16("\xE3\x81\x82\xF0\x9F\x98\x80"), u"\u3042\U0001F600");
  EXPECT_EQ(utf16ToUtf8(u"\u3042\U0001F600"), "\xE3\x81\x82\xF0\x9F\x98\x80");
  EXPECT_EQ(utf16ToUtf8(u"\xDC00"), "");
}

// One text in the four encodings. jis keeps half-width katakana as
// JIS X 0201 katakana and writes NEC row 13 (①) in the JIS X 0208 set.
struct Sample {
  std::string sjis, euc, jis, utf8;
  // A name other than the first three selects utf8, so a new entry in kNames needs its own branch
  // here. The reference is valid as long as the sample lives.
  const std::string& in(const std::string& name) const {
    return name == "sjis" ? sjis : name == "euc" ? euc : name == "jis" ? jis : utf8;
  }
};

// The names convertEncoding accepts, spelled exactly so. The pair loops and the name check at the
// end run over this list.
const char* const kNames[] = {"sjis", "euc", "jis", "utf8"};

// Converts in the twelve ordered pairs of different names. The match is byte for byte, so a sample
// must already use the escapes and line ends the conversion produces.
void expectAllPairs(const Sample& sample) {
  for (const char* from : kNames) {
    for (const char* to : kNames) {
      // One side is made a std::string so that the text is compared and not the two pointers.
      if (std::string(from) == to) continue;
      SCOPED_TRACE(std::string(from) + " -> " + to);
      EXPECT_EQ(convertEncoding(sample.in(from), from, to), sample.in(to));
    }
  }
}

TEST(Encoding, ConvertEncodingAllPairs) {
  // "A\~ 漢字かな、表ソ①ｱ\n": 表 and ソ end in 0x5C in Shift_JIS.
  Sample sample;
  sample.utf8 =
      "A\\~ \xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B\xE3\x81\xAA\xE3\x80\x81\xE8\xA1\xA8\xE3\x82\xBD\xE2\x91\xA0\xEF\xBD\xB1\n";
  sample.sjis = "A\\~ \x8A\xBF\x8E\x9A\x82\xA9\x82\xC8\x81\x41\x95\x5C\x83\x5C\x87\x40\xB1\n";
  // In EUC-JP the half-width katakana 0xB1 needs the prefix 0x8E, while in Shift_JIS it stands
  // alone.
  sample.euc = "A\\~ \xB4\xC1\xBB\xFA\xA4\xAB\xA4\xCA\xA1\xA2\xC9\xBD\xA5\xBD\xAD\xA1\x8E\xB1\n";
  // The double-byte codes are the EUC ones without the high bit: 0xB4 0xC1 becomes 0x34 0x41,
  // written "4A". The half-width 0xB1 likewise becomes "1" after its own escape, and ASCII is
  // selected again before the line feed.
  sample.jis = "A\\~ \x1B$B4A;z$+$J!\"I=%=-!\x1B(I1\x1B(B\n";
  expectAllPairs(sample);

  // The same novel in each encoding (the ISO-2022-JP file switches back to
  // ASCII before every line feed, as the conversion does).
  Sample novel{readTextFixture("golang-x-text/rashomon-shift-jis.txt"),
               readTextFixture("golang-x-text/rashomon-euc-jp.txt"),
               readTextFixture("golang-x-text/rashomon-iso-2022-jp.txt"),
               readTextFixture("golang-x-text/rashomon-utf-8.txt")};
  // Without these checks missing fixtures would pass unnoticed, since empty text converts to empty
  // text.
  ASSERT_GT(novel.sjis.size(), 10000u);
  ASSERT_GT(novel.jis.size(), 10000u);
  expectAllPairs(novel);
}

// No ISO-2022-JP file is at hand here, so that form is made from the Shift_JIS text and then
// judged by converting it back to the three stored files.
TEST(Encoding, ConvertEncodingOfARealTextWithHalfWidthKatakana) {
  const std::string sjis = readTextFixture("vim/tutor.ja.sjis");
  const std::string euc = readTextFixture("vim/tutor.ja.euc");
  const std::string utf8 = readTextFixture("vim/tutor.ja.utf-8");
  // One size check is enough: if another file is missing, the comparison with the converted text
  // fails by itself.
  ASSERT_GT(sjis.size(), 10000u);
  EXPECT_EQ(convertEncoding(sjis, "sjis", "euc"), euc);
  EXPECT_EQ(convertEncoding(euc, "euc", "sjis"), sjis);
  EXPECT_EQ(convertEncoding(sjis, "sjis", "utf8"), utf8);
  EXPECT_EQ(convertEncoding(utf8, "utf8", "euc"), euc);
  const std::string jis = convertEncoding(sjis, "sjis", "jis");
  // The cast avoids depending on whether plain char is signed.
  for (char c : jis) ASSERT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << "ISO-2022-JP is seven-bit";
  EXPECT_EQ(convertEncoding(jis, "jis", "sjis"), sjis);
  EXPECT_EQ(convertEncoding(jis, "jis", "euc"), euc);
  EXPECT_EQ(convertEncoding(jis, "jis", "utf8"), utf8);
  // Starting from UTF-8 must give the same escapes and codes as starting from Shift_JIS.
  EXPECT_EQ(convertEncoding(utf8, "utf8", "jis"), jis);
}

// Every double-byte Shift_JIS code inside the 94×94 table: the row/cell
// arithmetic must land on the character the code-page tables give.
TEST(Encoding, ArithmeticAgreesWithTheCodePageTables) {
  // Counts the codes compared, so that the skips below cannot empty the test without notice.
  int checked = 0;
  // The leads 0x81 to 0x9F and 0xE0 to 0xEF are 47 values. With 188 trail bytes each they make
  // 8836 codes, which is 94 times 94.
  for (int lead = 0x81; lead <= 0xEF; ++lead) {
    if (lead >= 0xA0 && lead <= 0xDF) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      // 0x7F is not a trail byte in Shift_JIS; it leaves a gap in the middle of the range.
      if (trail == 0x7F) continue;
      const std::string sjis{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string character = CCodePage::toUtf16(sjis, ENCODING_SHIFT_JIS);
      // An unassigned code decodes to its trail byte alone, if anything.
      if (character.size() != 1 || character == CCodePage::toUtf16(sjis.substr(1), ENCODING_SHIFT_JIS)) continue;
      SCOPED_TRACE(testing::Message() << std::hex << lead << ' ' << trail);
      const std::string euc = convertEncoding(sjis, "sjis", "euc");
      // Must stop the test on failure, because both bytes are indexed below.
      ASSERT_EQ(euc.size(), 2u);
      EXPECT_EQ(CCodePage::toUtf16(euc, ENCODING_EUC_JP), character);
      EXPECT_EQ(convertEncoding(euc, "euc", "sjis"), sjis);
      const std::string jis = convertEncoding(sjis, "sjis", "jis");
      // The first three bytes are the escape that selects the double-byte set, so the code starts
      // at 3. It must equal the EUC code with the high bits cleared.
      EXPECT_EQ(jis.substr(3, 2), std::string({static_cast<char>(euc[0] & 0x7F), static_cast<char>(euc[1] & 0x7F)}));
      EXPECT_EQ(convertEncoding(jis, "jis", "sjis"), sjis);
      ++checked;
    }
  }
  // Fewer than 8836 are compared because unassigned codes are skipped.
  EXPECT_GT(checked, 7000);
}

// Literals are split before "b" because b is a hex digit and would become part of the escape.
TEST(Encoding, CharactersOutsideTheTable) {
  // IBM extension 髙: EUC-JP holds it as a JIS X 0212 code; ISO-2022-JP
  // cannot hold it.
  EXPECT_EQ(convertEncoding("a\xFB\xFC" "b", "sjis", "euc"), "a\x8F\xF4\xFB" "b");
  EXPECT_EQ(convertEncoding("a\x8F\xF4\xFB" "b", "euc", "sjis"), "a\xFB\xFC" "b");
  // The character vanishes without leaving an escape sequence behind, so the result is plain
  // ASCII.
  EXPECT_EQ(convertEncoding("a\xFB\xFC" "b", "sjis", "jis"), "ab");
  EXPECT_EQ(convertEncoding("a\x8F\xF4\xFB" "b", "euc", "jis"), "ab");
  // A user-defined character survives the round trips.
  const std::string userDefined = "\xF0\x40";
  // The intermediate bytes are left open; what counts is that both routes lead back to the same
  // code.
  for (const char* via : {"euc", "jis"}) {
    SCOPED_TRACE(via);
    EXPECT_EQ(convertEncoding(convertEncoding(userDefined, "sjis", via), via, "sjis"), userDefined);
  }
  // NEC-selected IBM extension 纊: the same row and cell in all three.
  EXPECT_EQ(convertEncoding("\xED\x40", "sjis", "euc"), "\xF9\xA1");
  // Lead 0xED is the 45th lead of the table, and a lead covers two rows, so trail 0x40 falls on
  // row 89, cell 1. Adding 0x20 to both gives 0x79 0x21, written "y!"; adding 0xA0 gives the EUC
  // code 0xF9 0xA1.
  EXPECT_EQ(convertEncoding("\xED\x40", "sjis", "jis"), "\x1B$By!\x1B(B");
  EXPECT_EQ(convertEncoding("\xF9\xA1", "euc", "utf8"), "\xE7\xBA\x8A");
}

TEST(Encoding, ReadingIso2022Variants) {
  struct Row {
    const char* jis;
    const char* sjis;
  };
  // Reading is more lenient than writing. In the shift row 0x31 becomes 0xB1 by gaining the high
  // bit. In the line feed row "$$" is still read as a double-byte code, so a line feed does not
  // reset the selected set.
  const Row rows[] = {
      {"\x1B$B$\"\x1B(B", "\x82\xA0"},        // あ
      {"\x1B$@$\"\x1B(Ja", "\x82\xA0" "a"},   // older designations
      {"\x1B&@\x1B$B$\"", "\x82\xA0"},        // 1990 revision announcer; no return to ASCII
      {"a\x0E\x31\x0F" "b", "a\xB1" "b"},     // SO/SI katakana shift
      {"\x1B$B$\"\n$$", "\x82\xA0\n\x82\xA2"},  // a line feed inside the double-byte set
      {"\x1B$B$", ""},                         // truncated character
      {"\x1B$", "$"},                          // truncated escape: only the ESC is lost
      {"\x1B" "Zq", "Zq"},                     // unknown escape
      {"\xB1\xFF", "\xB1"},                    // eight-bit katakana tolerated, other high bytes dropped
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.jis);
    EXPECT_EQ(convertEncoding(row.jis, "jis", "sjis"), row.sjis);
  }
}

// An incomplete character at the end is dropped, whether one or two of its bytes are missing, and
// the text before it stays.
TEST(Encoding, TruncatedAndInvalidInput) {
  EXPECT_EQ(convertEncoding("a\x82", "sjis", "euc"), "a");
  EXPECT_EQ(convertEncoding("a\x82", "sjis", "jis"), "a");
  // 0x20 cannot be a trail byte, so the lead alone is dropped and the space is kept as a character
  // of its own.
  EXPECT_EQ(convertEncoding("a\x81\x20" "b", "sjis", "euc"), "a b");
  EXPECT_EQ(convertEncoding("a\xA4", "euc", "sjis"), "a");
  EXPECT_EQ(convertEncoding("a\x8F\xA1", "euc", "sjis"), "a");
  EXPECT_EQ(convertEncoding("a\x8E", "euc", "jis"), "a");
  EXPECT_EQ(convertEncoding("a\xE3\x81", "utf8", "sjis"), "a");
  EXPECT_EQ(convertEncoding("\xE3\x81\x82", "utf8", "sjis"), "\x82\xA0");
  EXPECT_EQ(convertEncoding("\x82\xA0", "sjis", "jis"), "\x1B$B$\"\x1B(B");
  // Empty input stays empty; no escape sequence is written.
  EXPECT_EQ(convertEncoding("", "sjis", "jis"), "");
}

// Byte structure only: every lead byte has its trail bytes, and no byte
// stands where it cannot.
bool wellFormedShiftJis(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // ASCII and half-width katakana stand alone. 0x80, 0xA0 and 0xFD to 0xFF go on to the lead
    // byte check and fail there.
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) continue;
    if (!isLeadByte(b, nullptr, ENCODING_SHIFT_JIS) || i + 1 >= text.size()) return false;
    // Moving the index here consumes the trail byte, so a trail such as 0x95 is not taken for a
    // new lead. The size check above keeps the read in bounds.
    const unsigned char t = static_cast<unsigned char>(text[++i]);
    if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
  }
  return true;
}

// Accepts four shapes: ASCII, 0x8E with one byte, 0x8F with two bytes, and a pair of high bytes.
bool wellFormedEuc(const std::string& text) {
  // Answers false beyond the end, so callers can ask for i + 1 or i + 2 without a size check, and
  // a truncated character fails.
  auto high = [&](size_t i) {
    return i < text.size() && static_cast<unsigned char>(text[i]) >= 0xA1 && static_cast<unsigned char>(text[i]) <= 0xFE;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) continue;
    if (b == 0x8E) {
      // Half-width katakana end at 0xDF. The high() call comes first because it also proves that
      // the byte exists.
      if (!high(i + 1) || static_cast<unsigned char>(text[i + 1]) > 0xDF) return false;
      i += 1;
    } else if (b == 0x8F) {
      if (!high(i + 1) || !high(i + 2)) return false;
      i += 2;
    } else {
      if (!high(i) || !high(i + 1)) return false;
      i += 1;
    }
  }
  return true;
}

// Arbitrary bytes (under the sanitizers this also guards the bounds): every
// output is well-formed in its encoding.
TEST(Encoding, ArbitraryBytes) {
  // Favours bytes that steer the converters, such as escape and shift codes, the characters of
  // escape sequences and the edges of the lead and trail ranges. Even short strings then reach the
  // unusual branches often.
  const unsigned char alphabet[] = {0x00, 0x0E, 0x0F, 0x1B, '$', '(', '&', '@', 'B', 'I', 'J', 'D', '!', '~', 0x5C,
                                    0x7F, 0x80, 0x81, 0x82, 0x8E, 0x8F, 0x9F, 0xA0, 0xA1, 0xB1, 0xDF, 0xE0, 0xE3,
                                    0xED, 0xEF, 0xF0, 0xF4, 0xF9, 0xFA, 0xFC, 0xFE, 0xFF};
  // A fixed seed repeats the same strings in each run, so the round number in a failure message
  // identifies the input.
  std::minstd_rand random(12345);
  for (int round = 0; round < 3000; ++round) {
    // Lengths run from 0 to 11, so empty input and characters cut at the end both occur.
    std::string text(random() % 12, '\0');
    for (char& c : text) c = static_cast<char>(alphabet[random() % sizeof alphabet]);
    for (const char* from : kNames) {
      for (const char* to : kNames) {
        const std::string target = to;
        if (target == from) continue;
        SCOPED_TRACE(testing::Message() << from << " -> " << to << " round " << round);
        const std::string out = convertEncoding(text, from, to);
        if (target == "utf8") {
          // Decoding and encoding again must change nothing.
          EXPECT_EQ(CCodePage::toUtf8(out, ENCODING_UTF8), out);
        } else if (target == "sjis") {
          EXPECT_TRUE(wellFormedShiftJis(out));
        } else if (target == "euc") {
          EXPECT_TRUE(wellFormedEuc(out));
        } else {
          for (char c : out) {
            ASSERT_EQ(static_cast<unsigned char>(c) & 0x80, 0);
          }
          // The last escape must select ASCII. Output without an escape never left ASCII, and
          // substr would throw on npos, so that case is skipped.
          const size_t escape = out.rfind('\x1B');
          if (escape != std::string::npos) {
            EXPECT_EQ(out.substr(escape, 3), "\x1B(B");
          }
          // Output of the converter must be stable: sending it through EUC-JP and back may not
          // alter its escapes.
          EXPECT_EQ(convertEncoding(convertEncoding(out, "jis", "euc"), "euc", "jis"), out);
        }
      }
    }
  }
}

// Unlike the charset lookup, conversion names are matched with letter case, so "SJIS" is refused,
// and "utf8" is valid here while "utf-8" is not.
TEST(Encoding, UnknownNamesLeaveTheTextAlone) {
  for (const char* name : kNames) EXPECT_TRUE(isConversionName(name)) << name;
  for (const char* name : {"SJIS", "utf-8", "euc-jp", "", "ucs2"}) EXPECT_FALSE(isConversionName(name)) << name;
  const std::string text = "\x82\xA0";
  // An unknown target, an unknown source and equal names each return the input unchanged, not an
  // empty string.
  EXPECT_EQ(convertEncoding(text, "sjis", "ucs2"), text);
  EXPECT_EQ(convertEncoding(text, "shift_jis", "utf8"), text);
  EXPECT_EQ(convertEncoding(text, "sjis", "sjis"), text);
}

}  // namespace
