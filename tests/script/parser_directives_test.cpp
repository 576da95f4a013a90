// &linetag, &scpsupport, &autoinsert and insertion texts.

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

TEST(ParserDirectivesTest, LineTagPrefixAndModes) {
  const auto tags = tagIni("[bg]\n0=storage\n");
  // A prefix makes its lines line tags and bare words text again.
  EXPECT_THAT(describe(parse("[&linetag allow=1 prefix=#]\n#bg a.png\nword\n*label\n", ENCODING_UTF8, tags).blocks),
              ElementsAre("bg storage=a.png", "print:word"));
  // allow=0: no line tags at all; the ';' still starts a comment.
  EXPECT_THAT(describe(parse("[&linetag allow=0]\na;b\n#bg a\n").blocks), ElementsAre("print:a", "print:#bg a"));
  // allow without a prefix brings bare-word line tags back, and drops '#'.
  EXPECT_THAT(describe(parse("[&linetag allow=1 prefix=#][&linetag allow=1]\nword\n#bg\n").blocks),
              ElementsAre("word", "print:#bg"));
  // An empty prefix changes nothing.
  EXPECT_THAT(describe(parse("[&linetag allow=0][&linetag allow=1 prefix=\"\"]\nword\n").blocks),
              ElementsAre("print:word"));
  // As a line tag of its own (no arguments: allow is absent, so 0).
  EXPECT_THAT(describe(parse("&linetag\nword\n").blocks), ElementsAre("print:word"));
}

TEST(ParserDirectivesTest, LineTagPrefixMustBeOneByte) {
  // A lead byte would swallow the first byte of every line it begins.
  EXPECT_THAT(describe(parse("[&linetag allow=1 prefix=＃]\n＃bg\nあ\n").blocks), ElementsAre("print:＃bg", "print:あ"));
}

TEST(ParserDirectivesTest, ScpSupportLineEndTable) {
  const CParsedScript script = parse(
      "[&scpsupport mode=add char=。 command=p]\n"
      "[&scpsupport mode=addsp char=。 command=@]\n"
      "[&scpsupport mode=add command=r]\n"
      "あ。\n"
      "い\n"
      "う[x]\n"
      "[&scpsupport mode=init]\n"
      "え。\n"
      "[&scpsupport mode=add command=r][&scpsupport]\n"
      "お\n");
  EXPECT_THAT(describe(script.blocks),
              ElementsAre("print:あ。", "p", "@", "print:い", "r", "print:う", "x", "print:え。", "print:お"));
  EXPECT_THAT(lines(script.blocks), ElementsAre(4, 4, 4, 5, 5, 6, 6, 8, 10));
  EXPECT_THAT(script.errors, IsEmpty());
}

TEST(ParserDirectivesTest, ScpSupportModeErrors) {
  const CParsedScript script = parse("[&scpsupport char=a]\n[&scpsupport mode=Add]\n[&scpsupport mode=add]\nあ\n");
  const std::string message = "&scpsupport modeパラメータが不正です。";
  EXPECT_THAT(describe(script.errors), ElementsAre("1: " + message, "2: " + message));
  // "add" without a command appends an empty tag, which makes no block.
  EXPECT_THAT(describe(script.blocks), ElementsAre("print:あ"));
}

TEST(ParserDirectivesTest, AutoInsert) {
  EXPECT_THAT(describe(parse("[&autoinsert target=blankline command=\"[p]\"]\nあ\n\nい\n\n\n").blocks),
              ElementsAre("print:あ", "p", "print:い", "p", "p"));
  EXPECT_THAT(describe(parse("[&autoinsert target=linehead command=\"[indent]\"]\nあ\n  い[r]う\n[x]\n").blocks),
              ElementsAre("indent", "print:あ", "indent", "print:い", "r", "print:う", "x"));
  EXPECT_THAT(describe(parse("[&autoinsert target=lineend command=\"[r]\"]\nあ\nい[p]\nう").blocks),
              ElementsAre("print:あ", "r", "print:い", "p", "print:う"));
  // A missing command switches the insertion off; another target does nothing.
  EXPECT_THAT(describe(parse("[&autoinsert target=blankline command=\"[p]\"][&autoinsert target=blankline]\n\n"
                             "[&autoinsert target=nowhere command=\"[q]\"]\n\n")
                           .blocks),
              IsEmpty());
}

TEST(ParserDirectivesTest, InsertionsDoNotNestAndKeepLineNumbers) {
  const CParsedScript script = parse(
      "[&autoinsert target=linehead command=\"＊\"]"
      "[&autoinsert target=lineend command=\"[r]\n\n[&autoinsert target=lineend command=x]\"]\n"
      "あ\n"
      "い\n"
      "[q]");
  EXPECT_THAT(describe(script.blocks), ElementsAre("print:＊", "print:あ", "r", "print:＊", "print:い", "x", "q"));
  // The first line holds two line feeds inside its quoted value.
  EXPECT_THAT(lines(script.blocks), ElementsAre(4, 4, 4, 5, 5, 5, 6));

  // Blocks after a line feed of the inserted text stay on the insertion's line.
  const CParsedScript spread = parse("[&autoinsert target=blankline command=\"[p]\n[q]\n[lua]\n[/lua]\"]\n\nあ");
  EXPECT_THAT(describe(spread.blocks), ElementsAre("p", "q", "lua script=\n", "print:あ"));
  EXPECT_THAT(lines(spread.blocks), ElementsAre(5, 5, 5, 6));  // the directive spans lines 1 to 4
}

TEST(ParserDirectivesTest, UnknownDirective) {
  const CParsedScript script = parse("あ\n[&frobnicate x=1]");
  EXPECT_THAT(describe(script.errors), ElementsAre("2: 未知のプリプロセッサ &frobnicate が見つかりました。無視されます。"));
  EXPECT_THAT(describe(script.blocks), ElementsAre("print:あ"));
}

}  // namespace
