// Text, tags, comments, line commands and line counting.

#include "script/velmora_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "script/parse_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using parse_support::describe;
using parse_support::lines;
using parse_support::parse;
using parse_support::tagIni;

// One input and its blocks in the short form of describe(): text as print:..., other blocks as the
// name followed by key=value pairs, with unnamed values under 0, 1 and so on.
struct CParseCase {
  const char* text;
  std::vector<std::string> blocks;
};

TEST(VelmoraParserTest, TextAndTags) {
  // A bare word opening a line is a command that takes the whole line, so "x[p]" is one name. A
  // leading tab is dropped and the word stays a command, but leading spaces turn it into text, as
  // a backslash does. Within a tag the last value of a repeated key wins, words without = are
  // numbered from 0, and a value without a key is dropped. A line break ends a text run unless a
  // backslash stands before it.
  const CParseCase cases[] = {
      // Text runs.
      {"あいう", {"print:あいう"}},
      {"  あ  い ", {"print:あ  い "}},
      {"  \\ あ", {"print: あ"}},
      {"\\  あ", {"print:  あ"}},
      {"あ@い", {"print:あ", "@", "print:い"}},
      {"@", {"@"}},
      {"あ\\[い\\@う\\\\", {"print:あ[い@う\\"}},
      {"あ\\\nい\nう", {"print:あ\nい", "print:う"}},
      {"あ\tい\r\nう", {"print:あい", "print:う"}},
      {"あ // note\nい", {"print:あ ", "print:い"}},
      {"あ;b\nい", {"print:あ", "print:い"}},
      {"あ/* c\nc */い", {"print:あい"}},
      {"あ/い*う", {"print:あ/い*う"}},
      {"\\*notalabel", {"print:*notalabel"}},
      {"\\abc def", {"print:abc def"}},
      {"あ*b", {"print:あ*b"}},
      {"   \n\t\n// only a comment\n", {}},
      // Bracket tags.
      {"[p]", {"p"}},
      {"[ p ]あ", {"p", "print:あ"}},
      {"[]", {}},
      {"[lyprop id=bg left=\"10\"]", {"lyprop id=bg left=10"}},
      {"[name a b]", {"name 0=a 1=b"}},
      {"[name a=\"x y\" b = 1 c]", {"name 0=c a=x y b=1"}},
      {"[n v=\"a\\\"b]\"]", {"n v=a\"b]"}},
      {"[n k=\\]x]", {"n k=]x"}},
      {"[n\n  k=v\n  j\n]", {"n 0=j k=v"}},
      {"[n a a=1 a=2]", {"n 0=a a=2"}},
      {"[n =1 k=]", {"n k="}},
      {"[n k=v/*c*/]", {"n k=v"}},
      {"[n\tk=v]", {"n k=v"}},
      {"[p][q]あ[r]", {"p", "q", "print:あ", "r"}},
      // Line commands and labels (no tag.ini: a bare word is a command).
      {"*start\nあ", {"print:あ"}},
      {"word\nあ", {"word", "print:あ"}},
      {"word", {"word"}},
      {"word\r\n", {"word"}},
      {"a;b", {"a"}},
      {"  word", {"print:word"}},
      {"\tword", {"word"}},
      {"x[p]", {"x[p]"}},
  };
  for (const CParseCase& test : cases) {
    SCOPED_TRACE(test.text);
    const CParsedScript script = parse(test.text);
    EXPECT_EQ(describe(script.blocks), test.blocks);
    EXPECT_THAT(script.errors, IsEmpty());
  }
}

TEST(VelmoraParserTest, LabelsPointAtTheNextBlock) {
  const CParsedScript script = parse("*top\n[p]\n*start\n*again\nあ\n*end");
  EXPECT_THAT(describe(script.blocks), ElementsAre("p", "print:あ"));
  // A label holds the index of the block that follows it, so two labels in a row share one. "end"
  // has nothing after it and gets 2, the number of blocks.
  EXPECT_EQ(script.labels, (TLabelMap{{"top", 0}, {"start", 1}, {"again", 1}, {"end", 2}}));
  // Of two labels with the same name the later one wins.
  EXPECT_EQ(parse("*a\n[p]\n*a\n").labels, (TLabelMap{{"a", 1}}));
  // The name starts after the spaces and ends at the next one; the rest of the line is ignored.
  EXPECT_EQ(parse("* spaced ignored,args\n").labels, (TLabelMap{{"spaced", 0}}));
}

TEST(VelmoraParserTest, BlocksCarryTheLineTheyEndOn) {
  for (const char* newline : {"\n", "\r\n"}) {
    SCOPED_TRACE(newline == std::string("\n") ? "LF" : "CRLF");
    std::string text = "あ@\n[p]\n\n[q\nk=1]い\n/*\n*/[r] ; c\nword\n[s]";
    std::string converted;
    // The same text with CRLF must give the same numbers, so the pair counts as one line break.
    for (const char c : text) converted += c == '\n' ? std::string(newline) : std::string(1, c);
    const CParsedScript script = parse(converted);
    EXPECT_THAT(describe(script.blocks), ElementsAre("print:あ", "@", "p", "q k=1", "print:い", "r", "word", "s"));
    EXPECT_THAT(lines(script.blocks), ElementsAre(1, 1, 2, 5, 5, 7, 8, 9));
  }
}

TEST(VelmoraParserTest, LineTagsWithoutTagIni) {
  // Only "word" alone on its line is a command here. With anything behind it, even a single space,
  // the line needs the tag settings and is reported instead.
  const CParsedScript script = parse("[p]\nHello world\nword\nword \n");
  EXPECT_THAT(describe(script.blocks), ElementsAre("p", "word"));
  const std::string message =
      "スクリプト内にラインタグを見つけましたが、タグ設定ファイルが見つからないため、無視されます。";
  EXPECT_THAT(describe(script.errors), ElementsAre("2: " + message, "4: " + message));
}

TEST(VelmoraParserTest, LineTagsThroughTagIni) {
  // A section names a tag, and its numbered keys name the parameters by position. Parameter 0 of
  // "se" has an empty name, so a value in that place cannot be stored.
  const auto tags = tagIni("[bg]\n0=storage\n1=time\n[se]\n0=\n1=vol\n");
  const CParsedScript script = parse(
      "bg sky.png,500\n"
      "bg  night.png\n"
      "bg a\\,b.png ,1\r\n"
      "bg\n"
      "bg a,1,2\n"
      "se x\n"
      "fg x\n"
      "&linetag\n",
      ENCODING_UTF8, tags);
  EXPECT_THAT(describe(script.blocks), ElementsAre("bg storage=sky.png time=500", "bg storage=night.png",
                                                   "bg storage=a,b.png  time=1", "bg"));
  EXPECT_THAT(lines(script.blocks), ElementsAre(1, 2, 3, 4));
  const std::string message =
      "スクリプト内にラインタグを見つけましたが、タグ設定ファイルに該当のタグの設定が見つからないか、"
      "不足しているため、無視されます。";
  EXPECT_THAT(describe(script.errors), ElementsAre("5: " + message, "6: " + message, "7: " + message));
}

TEST(VelmoraParserTest, ErrorsNameTheFile) {
  platform::setTextEncoding(ENCODING_UTF8);
  CVelmoraParser parser(nullptr);
  parser.setFileName("scene.iet");
  parser.begin("\n[/if]", ENCODING_UTF8);
  parser.parse();
  ASSERT_EQ(parser.errors().size(), 1u);
  EXPECT_EQ(parser.errors()[0].line, 2);
  EXPECT_EQ(parser.errors()[0].message, "/if に対応する if が見つかりません。");
  EXPECT_EQ(parser.errors()[0].text(), "scene.iet(2): /if に対応する if が見つかりません。");
}

TEST(VelmoraParserTest, LuaIsCapturedRaw) {
  // Brackets, quotes, backslashes and comment signs would mean something elsewhere in a script;
  // between the lua tags they must come through untouched, including the line break before the
  // closing tag.
  const CParsedScript script = parse("[lua name=x]s = '[x] \\n' -- ; //\n[/lua]あ\n[lua]\nlast");
  ASSERT_EQ(script.blocks.size(), 3u);
  EXPECT_EQ(script.blocks[0].name(), "lua");
  EXPECT_EQ(script.blocks[0].parameters(),
            (TScriptParameters{{"name", "x"}, {"script", "s = '[x] \\n' -- ; //\n"}}));
  // The block carries the line of its closing tag, not of its opening one.
  EXPECT_EQ(script.blocks[0].line(), 2);
  EXPECT_EQ(describe(script.blocks[1]), "print:あ");
  // Without its closing tag the rest of the file goes, and no code is kept.
  EXPECT_EQ(describe(script.blocks[2]), "lua");
  // With no closing tag, the line is that of the end of the text.
  EXPECT_EQ(script.blocks[2].line(), 4);
}

}  // namespace
