/*
 * Converts text between Shift_JIS, UTF-8, EUC and JIS through the var tag, and resolves numeric
 * character references to UTF-8. Results are compared byte by byte; a bad encoding name stores
 * nothing and logs one error, while bad bytes in the source are only dropped.
 */
#include "var_fixture.h"

namespace {

using VarEncodingTest = VarFixture;

const std::string kToError = "[var system=\"convert_encoding\"] 変換先文字コード(to)に未知の文字コードが指定されています。";
const std::string kFromError = "[var system=\"convert_encoding\"] 変換元文字コード(from)に未知の文字コードが指定されています。";
const std::string kMissingError = "[var system=\"convert_encoding\"] 変換元文字コード(from)または変換先文字コード(to)の指定がありません。";

TEST_F(VarEncodingTest, ConvertEncodingBetweenTheFourAndItsErrors) {
  struct Case {
    const char* from;  // nullptr: absent
    const char* to;
    std::string source;
    std::string expected;  // "<absent>" when nothing is stored
    std::string error;
  };
  // A missing name is reported first, then a bad target, then a bad source, so latin1 to latin2
  // complains about the target only. Names are case-sensitive, and a target equal to the source
  // counts as unknown. JIS output switches back to ASCII with ESC ( B after the last character.
  const Case cases[] = {
      {"sjis", "utf8", "a\x82\xA0", "a\xE3\x81\x82", ""},
      {"utf8", "euc", "\xE3\x81\x82", "\xA4\xA2", ""},
      {"sjis", "jis", "\x82\xA0", "\x1B$B\x24\x22\x1B(B", ""},
      {"jis", "sjis", "\x1B$B\x24\x22\x1B(Bz", "\x82\xA0z", ""},
      // Bytes that are not text of the source encoding are dropped.
      {"utf8", "sjis", "\xFF\xE3\x81\x82\xE3\x81", "\x82\xA0", ""},
      {"sjis", "utf8", "a\x82", "a", ""},
      {nullptr, "utf8", "a", "<absent>", kMissingError},
      {"sjis", nullptr, "a", "<absent>", kMissingError},
      {"sjis", "latin1", "a", "<absent>", kToError},
      {"sjis", "sjis", "a", "<absent>", kToError},
      {"SJIS", "utf8", "a", "<absent>", kFromError},
      {"latin1", "latin2", "a", "<absent>", kToError},
  };
  for (const Case& c : cases) {
    // Without this, the result of an earlier case would still be in f.r where <absent> is
    // expected.
    store.remove("");
    logged.clear();
    TScriptParameters parameters{{"name", "f.r"}, {"system", "convert_encoding"}, {"source", c.source}};
    if (c.from) parameters["from"] = c.from;
    if (c.to) parameters["to"] = c.to;
    run(parameters);
    EXPECT_EQ(value("f.r"), c.expected) << (c.from ? c.from : "-") << " → " << (c.to ? c.to : "-");
    if (c.error.empty()) {
      EXPECT_TRUE(logged.empty());
    } else {
      ASSERT_EQ(logged.size(), 1u);
      EXPECT_EQ(logged[0], std::make_pair(1, errorLine(c.error)));
    }
  }
}

TEST_F(VarEncodingTest, ToUtf8AndToSjis) {
  // The last character ends in 0x5C, a backslash in ASCII, and must be converted as one two-byte
  // character.
  run({{"name", "f.u"}, {"system", "to_utf8"}, {"source", "x\x82\xA0\x95\x5C"}});
  EXPECT_EQ(value("f.u"), "x\xE3\x81\x82\xE8\xA1\xA8");
  run({{"name", "f.s"}, {"system", "to_sjis"}, {"source", value("f.u")}});
  EXPECT_EQ(value("f.s"), "x\x82\xA0\x95\x5C");
  // Invalid input loses its bad bytes, never more.
  run({{"name", "f.s"}, {"system", "to_sjis"}, {"source", "a\xC0\xAF" "b\xED\xA0\x80"}});
  EXPECT_EQ(value("f.s"), "ab");
}

TEST_F(VarEncodingTest, CharacterReferences) {
  struct Case {
    std::string source;
    std::string expected;
  };
  // Values above 10FFFF become U+FFFD, even with more digits than an integer can hold. In
  // &#65x&#66 the x is skipped as if it were the semicolon, and the second reference simply ends
  // with the text. No digits at all give a NUL byte. Output is not scanned again, so &#38;#65;
  // stays &#65; and does not turn into A.
  const Case cases[] = {
      {"A&#12354;B", "A\xE3\x81\x82" "B"},
      {"&#x3042;&#X3042;", "\xE3\x81\x82\xE3\x81\x82"},
      // Beyond the BMP, decimal and hexadecimal: U+1F600 whole.
      {"&#128512;", "\xF0\x9F\x98\x80"},
      {"&#x1F600;.", "\xF0\x9F\x98\x80."},
      {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
      {"&#x110000;", "\xEF\xBF\xBD"},
      {"&#99999999999999999999999;", "\xEF\xBF\xBD"},
      // The character after the digits is skipped whatever it is.
      {"&#65x&#66", "AB"},
      {"&#x41;&#;z", std::string("A\0z", 3)},
      {"&#38;#65;", "&#65;"},
      {"a&b&#", std::string("a&b\0", 4)},
  };
  for (const Case& c : cases) {
    run({{"name", "f.r"}, {"system", "character_reference_to_utf8"}, {"source", c.source}});
    EXPECT_EQ(value("f.r"), c.expected) << c.source;
  }
}

}  // namespace
