// Multi-byte text: a trail byte is never a bracket, escape or delimiter, and
// no input makes the parser read past its text or stall.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/code_page.h"
#include "script/parse_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using parse_support::describe;
using parse_support::lines;
using parse_support::parse;
using parse_support::tagIni;

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/games/fixtures/check_sjis/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string sjis(const std::string& utf8) { return CCodePage::fromUtf8(utf8, ENCODING_SHIFT_JIS); }

TEST(ParserEncodingTest, ShiftJisFixtureWithBackslashAndBracketTrailBytes) {
  // 表 and ソ end in 0x5C ('\'), ゾ in 0x5D (']'), ー in 0x5B ('[').
  const std::string text = fixture("main.iet");
  ASSERT_NE(text.find("\x95\x5C"), std::string::npos);
  ASSERT_NE(text.find("\x81\x5B"), std::string::npos);
  const CParsedScript script = parse(text, ENCODING_SHIFT_JIS, tagIni(fixture("tag.ini")));
  EXPECT_THAT(describe(script.blocks, ENCODING_SHIFT_JIS),
              ElementsAre("print:表示", "r", "print:ソース[ー]", "font face=表ソ size=ゾ", "bg storage=sky.png time=500",
                          "jump file=sub.iet label=chapter1", "jump label=nowhere", "call file=missing",
                          "jump file=sub label=end", "jump label=$f.target", "call label=表"));
  EXPECT_THAT(lines(script.blocks), ElementsAre(3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14));
  EXPECT_EQ(script.labels, (TLabelMap{{"start", 0}, {sjis("表"), 10}}));
  EXPECT_THAT(describe(script.errors, ENCODING_SHIFT_JIS),
              ElementsAre("12: else に対応する if が見つかりません。",
                          "15: スクリプト内にラインタグを見つけましたが、タグ設定ファイルに該当のタグの設定が見つからないか、"
                          "不足しているため、無視されます。"));
}

TEST(ParserEncodingTest, ShiftJisTrailBytesInEveryScanner) {
  const auto tags = tagIni("[bg]\n0=storage\n1=time\n");
  struct CCase {
    const char* utf8;
    std::vector<std::string> blocks;
  };
  const CCase cases[] = {
      {"表\n", {"print:表"}},                              // not an escaped line feed
      {"ソ@ー", {"print:ソ", "@", "print:ー"}},           // not an escaped '@'; not a '['
      {"[ソ]", {"ソ"}},                                     // not an escaped ']'
      {"[n k=ゾ]", {"n k=ゾ"}},                             // not a ']'
      {"[n k=\"表\"]", {"n k=表"}},                         // not an escaped quote
      {"ァ", {"print:ァ"}},                                 // 0x40 '@' trail
      {"bg 表,ソ\n", {"bg storage=表 time=ソ"}},            // arguments
      {"; 表\nい", {"print:い"}},                           // comments
      {"[lua]s='ー/lua]'[/lua]", {"lua script=s='ー/lua]'"}},
      {"[&scpsupport mode=add char=表 command=p]\n表\n", {"print:表", "p"}},
  };
  for (const CCase& test : cases) {
    SCOPED_TRACE(test.utf8);
    const CParsedScript script = parse(sjis(test.utf8), ENCODING_SHIFT_JIS, tags);
    EXPECT_EQ(describe(script.blocks, ENCODING_SHIFT_JIS), test.blocks);
    EXPECT_THAT(script.errors, IsEmpty());
  }
}

TEST(ParserEncodingTest, TruncatedCharactersAndNulBytes) {
  // A lead byte as the last byte is a character of its own.
  EXPECT_EQ(parse("\xE3", ENCODING_UTF8).blocks.at(0).get("data"), "\xE3");
  EXPECT_EQ(parse("\xE3\x81", ENCODING_UTF8).blocks.at(0).get("data"), "\xE3\x81");
  EXPECT_EQ(parse("\x95", ENCODING_SHIFT_JIS).blocks.at(0).get("data"), "\x95");
  EXPECT_EQ(parse("[n k=\"\x95", ENCODING_SHIFT_JIS).blocks.size(), 0u);
  // A lead byte takes what follows it, whatever it is.
  const CParsedScript swallowed = parse("\xE3[p]\n[q]", ENCODING_UTF8);
  ASSERT_EQ(swallowed.blocks.size(), 2u);
  EXPECT_EQ(swallowed.blocks[0].get("data"), "\xE3[p]");
  // The script ends at its first NUL byte.
  EXPECT_THAT(describe(parse(std::string_view("[p]\0[q]", 7)).blocks), ElementsAre("p"));
  const CParsedScript cut = parse(std::string_view("\xE3\0[q]", 5));
  ASSERT_EQ(cut.blocks.size(), 1u);
  EXPECT_EQ(cut.blocks[0].get("data"), "\xE3");
}

TEST(ParserEncodingTest, HostileInputEndsCleanly) {
  const std::string inputs[] = {
      "[", "[p", "[p k", "[p k=", "[p k=\"", "[p k=\"\\", "\\", "[lua]", "[lua", "/*", "/* *", "*", "*\\",
      "bg a,", "bg a\\", "\r\r\t", "[&autoinsert target=blankline command=\"\n\n\"]\n\n\n",
      std::string(100000, '['), std::string(100000, '\\'), std::string(100000, '\xE3'), std::string(100000, '\x81'),
      std::string(50000, '*') + "\n", "[if]" + std::string(3000, '\n') + "[elseif]",
  };
  for (const std::string& input : inputs) {
    for (const int encoding : {ENCODING_SHIFT_JIS, ENCODING_UTF8}) {
      const CParsedScript script = parse(input, encoding);
      for (const CScriptBlock& block : script.blocks) EXPECT_LE(block.line(), 3002);
    }
  }
}

}  // namespace
