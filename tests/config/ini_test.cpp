/*
 * Checks the ini parser at the level of bytes: sections, trimming, escapes, repeated headers,
 * double-byte text and broken input. A table of small texts covers single lookups, each with a
 * fresh parser, and the cases after it cover number reading and using one parser again. Lookups
 * take a default, which is what comes back when a section or key is absent.
 */
#include "config/ini.h"

#include <gtest/gtest.h>

namespace {

struct IniCase {
  const char* name;
  // A std::string, because one case has a NUL inside its text; a plain C string would end there,
  // and the B=2 behind it would never reach the parser.
  std::string text;
  const char* section;
  const char* key;
  const char* expected;  // nullptr: absent
};

class IniLookup : public testing::TestWithParam<IniCase> {};

TEST_P(IniLookup, ReadsValue) {
  const IniCase& c = GetParam();
  CIni ini;
  ini.parse(c.text);
  // A marker no case uses as a value, so that an absent key can be told from one whose value is
  // empty.
  const std::string absent = "<absent>";
  const std::string got = ini.getString(c.section, c.key, absent);
  // The null check comes first because comparing a std::string with a null pointer is undefined.
  if (c.expected) EXPECT_EQ(got, c.expected);
  else EXPECT_EQ(got, absent);
}

// A backslash escapes in keys and section names but stays as it is in values. A key line without
// '=' runs on over the line feed, giving the key "AB\nC". When a section header comes again, the
// keys of the earlier one are dropped, so A is gone and only B is found.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniLookup,
    testing::Values(
        IniCase{"Plain", "[WINDOWS]\nWIDTH=1024\n", "WINDOWS", "WIDTH", "1024"},
        IniCase{"Trimmed", "[WINDOWS]\n  WIDTH \t=  640 \r\n", "WINDOWS", "WIDTH", "640"},
        IniCase{"NoInlineComment", "[W]\nKEY = value ; note\n", "W", "KEY", "value ; note"},
        IniCase{"CommentLine", "[W]\n; KEY=1\nKEY=2\n", "W", "KEY", "2"},
        IniCase{"ValueKeepsBackslash", "[W]\nA=a\\b\n", "W", "A", "a\\b"},
        IniCase{"KeyEscapesEquals", "[W]\na\\=b=1\n", "W", "a=b", "1"},
        IniCase{"SectionEscape", "[a\\]b]\nK=v\n", "a]b", "K", "v"},
        IniCase{"LastLineWithoutNewline", "[W]\nK=v", "W", "K", "v"},
        IniCase{"EmptyValue", "[W]\nK=\n", "W", "K", ""},
        IniCase{"KeyWithoutEqualsJoinsNextLine", "[W]\nAB\nC=1\n", "W", "AB\nC", "1"},
        IniCase{"LaterKeyWins", "[W]\nK=1\nK=2\n", "W", "K", "2"},
        IniCase{"SecondHeaderDiscardsFirst", "[W]\nA=1\n[X]\n[W]\nB=2\n", "W", "A", nullptr},
        IniCase{"SecondHeaderKeepsItsOwn", "[W]\nA=1\n[W]\nB=2\n", "W", "B", "2"},
        IniCase{"CaseSensitiveKeys", "[W]\nwidth=5\n", "W", "WIDTH", nullptr},
        IniCase{"StopsAtNul", std::string("[W]\nA=1\n\0B=2\n", 14), "W", "B", nullptr},
        // 0x95 0x5C is one double-byte character: its 0x5C is no escape.
        IniCase{"ShiftJisTrailBackslash", "[W]\nK=\x95\\x\n", "W", "K", "\x95\\x"},
        IniCase{"ShiftJisTrailInKey", "[W]\n\x95\\=1\n", "W", "\x95\\", "1"},
        IniCase{"KeyWithoutValueAtEnd", "[W]\nK", "W", "K", ""},
        // Shift_JIS text on the line before a key: its characters stay whole.
        IniCase{"ShiftJisValueThenKey", "[W]\nC=\x82\xA0\x83\x5C\nWIDTH=320\n", "W", "C", "\x82\xA0\x83\x5C"},
        IniCase{"ShiftJisValueKeepsNextKey", "[W]\nC=\x82\xA0\x83\x5C\nWIDTH=320\n", "W", "WIDTH", "320"},
        // UTF-8: あ ends in 0x82, a lead byte whose next byte (a line feed)
        // can end no character.
        IniCase{"Utf8LeadLikeLastByteKeepsNextKey", "[W]\nC=あ\nWIDTH=320\n", "W", "WIDTH", "320"},
        IniCase{"Utf8LeadLikeLastByteValue", "[W]\nC=あ\r\nWIDTH=320\n", "W", "C", "あ"},
        IniCase{"Utf8ByteOrderMarkSkipped", "\xEF\xBB\xBF[W]\nK=v\n", "W", "K", "v"}),
    [](const testing::TestParamInfo<IniCase>& info) { return std::string(info.param.name); });

TEST(Ini, NumbersReadLikeAtoi) {
  CIni ini;
  ini.parse("[W]\nA=12px\nB=true\nC=\nD=-7\nE= 3\nF=99999999999\nG=1\n");
  EXPECT_EQ(ini.getInt("W", "A", 0), 12);
  // Text without digits reads as 0, so the result is false although the default is true. Only an
  // empty value or a missing key falls back to the default.
  EXPECT_FALSE(ini.getBool("W", "B", true));  // "true" has no digits
  EXPECT_EQ(ini.getInt("W", "C", 800), 800);  // empty keeps the default
  EXPECT_TRUE(ini.getBool("W", "C", true));
  EXPECT_EQ(ini.getInt("W", "D", 0), -7);
  EXPECT_EQ(ini.getInt("W", "E", 0), 3);
  // 99999999999 does not fit in 32 bits and must stop at the largest int, not wrap around.
  EXPECT_EQ(ini.getInt("W", "F", 0), INT32_MAX);
  EXPECT_TRUE(ini.getBool("W", "G", false));
  EXPECT_EQ(ini.getInt("W", "missing", 42), 42);
  EXPECT_EQ(ini.getInt("none", "A", 42), 42);
}

TEST(Ini, ParseReplacesEverything) {
  CIni ini;
  ini.parse("[W]\nA=1\n");
  // The second parse must leave nothing of the first, not even a section that the new text lacks.
  ini.parse("[X]\nB=2\n");
  EXPECT_EQ(ini.getString("W", "A", "gone"), "gone");
  EXPECT_EQ(ini.getString("X", "B", ""), "2");
}

TEST(Ini, HostileBytesDoNotCrash) {
  CIni ini;
  // These texts end in the middle of an escape, a section name or a double-byte character, where
  // reading one byte ahead would pass the end. The loop expects no values; returning from each
  // parse is the test.
  for (std::string text : {std::string("\\"), std::string("[\\"), std::string("\x81"), std::string("[W]\nK=\x81"),
                           std::string(";\x81"), std::string("[[[[=]]]]\n=\n=\\"), std::string(4096, '[')}) {
    ini.parse(text);
  }
  // The same parser still works after all of that, and a lead byte with no second byte is kept as
  // the value.
  ini.parse("[W]\nK=\x81");
  EXPECT_EQ(ini.getString("W", "K", ""), "\x81");
}

}  // namespace
