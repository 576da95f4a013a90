// if / elseif / else / /if and loop / /loop compiled into jumps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "script/parse_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using parse_support::describe;
using parse_support::lines;
using parse_support::parse;

// Short scripts go through the parser, and the flat list of blocks that comes back is compared as
// text, together with the errors. A jump target is the zero-based position of a block in that
// list, and one past the last block means the end. Conditions are never evaluated here; only the
// targets they would lead to are checked.
TEST(ParserControlTest, IfElseIfElse) {
  const CParsedScript script =
      parse("[if estimate=$f.a]あ\n[elseif estimate=$f.b]い\n[else]う\n[/if]え");
  // Counting from 0, a false if goes to 3, the elseif, and a false elseif to 6, the text of the
  // else, which has no block of its own. The jumps at 2 and 5 close the taken branches and go to
  // 7, past the /if.
  EXPECT_THAT(describe(script.blocks),
              ElementsAre("if ~index=3 estimate=$f.a", "print:あ", "~goto ~index=7", "elseif ~index=6 estimate=$f.b",
                          "print:い", "~goto ~index=7", "print:う", "print:え"));
  EXPECT_THAT(lines(script.blocks), ElementsAre(1, 1, 0, 2, 2, 0, 3, 4));
  EXPECT_THAT(script.errors, IsEmpty());
  EXPECT_EQ(script.blocks[2].name(), "\vgoto");
  EXPECT_TRUE(script.blocks[2].has("\vindex"));
}

// Without an else the if jumps straight past its body. In the nested script the inner jump at 3
// goes to 5, which is the outer branch's own jump to 8, the end.
TEST(ParserControlTest, IfWithoutElseAndNesting) {
  EXPECT_THAT(describe(parse("[if]あ[/if]").blocks), ElementsAre("if ~index=2", "print:あ"));
  EXPECT_THAT(describe(parse("[if][/if]").blocks), ElementsAre("if ~index=1"));
  EXPECT_THAT(describe(parse("[if][else][/if]").blocks), ElementsAre("if ~index=2", "~goto ~index=2"));
  EXPECT_THAT(describe(parse("[if a]\n[if b]あ[else]い[/if]\n[elseif c]う[/if]").blocks),
              ElementsAre("if ~index=6 0=a", "if ~index=4 0=b", "print:あ", "~goto ~index=5", "print:い",
                          "~goto ~index=8", "elseif ~index=8 0=c", "print:う"));
}

// The closing jump goes back to the loop block itself, and the loop's target lies just after that
// jump: 3 for a loop at 0 with its jump at 2. In the nested script the inner loop leaves to 6, the
// outer loop's closing jump.
TEST(ParserControlTest, Loop) {
  EXPECT_THAT(describe(parse("[loop]X\n[/loop]").blocks),
              ElementsAre("loop ~index=3", "print:X", "~goto ~index=0"));
  EXPECT_THAT(describe(parse("あ[loop estimate=1][loop][if]い[/if][/loop][/loop]").blocks),
              ElementsAre("print:あ", "loop ~index=7 estimate=1", "loop ~index=6", "if ~index=5", "print:い",
                          "~goto ~index=2", "~goto ~index=1"));
}

// The if has its target, 3, because the elseif was reached; the jump, the elseif and the loop wait
// for a closing word and so have no index.
TEST(ParserControlTest, OpenStructuresAtTheEndKeepNoTarget) {
  const CParsedScript script = parse("[if]あ[elseif]い\n[loop]");
  EXPECT_THAT(describe(script.blocks), ElementsAre("if ~index=3", "print:あ", "~goto", "elseif", "print:い", "loop"));
  EXPECT_THAT(describe(script.errors),
              ElementsAre("1: if に対応する /if が見つからないまま、ファイルが終わりました。",
                          "2: loop に対応する /loop が見つからないまま、ファイルが終わりました。"));
}

// What the end of the file cuts off is dropped as before, and reported on
// the line where it started.
TEST(ParserControlTest, CutOffByTheEndIsReportedWhereItStarted) {
  struct CCase {
    const char* text;
    std::vector<std::string> blocks;
    std::vector<std::string> errors;
  };
  const std::string tag = "タグが ] で閉じられないまま、ファイルが終わりました。";
  const std::string quote = "\" で始まる値が閉じられないまま、ファイルが終わりました。";
  const CCase cases[] = {
      {"[p]\n[n k=v", {"p"}, {"2: " + tag}},
      {"[n", {}, {"1: " + tag}},
      {"[n\n\n k=\"v]\n[p]\n[q]", {}, {"3: " + quote}},
      // An invalid lead byte takes the closing quote and bracket with it.
      {"[n k=\"\xF8\"]\n[p]\nあ", {}, {"1: " + quote}},
      {"[p]\n[lua]x = 1\n", {"p", "lua"}, {"2: lua に対応する /lua が見つからないまま、ファイルが終わりました。"}},
      {"[loop]\n[if]\n[/if]\n[/loop]\n[n k=\"v\"]", {"loop ~index=3", "if ~index=2", "~goto ~index=0", "n k=v"}, {}},
  };
  for (const CCase& test : cases) {
    SCOPED_TRACE(test.text);
    const CParsedScript script = parse(test.text);
    EXPECT_EQ(describe(script.blocks), test.blocks);
    EXPECT_EQ(describe(script.errors), test.errors);
  }
}

TEST(ParserControlTest, MismatchedWordsAreReportedAndDropped) {
  struct CCase {
    const char* text;
    std::vector<std::string> blocks;
    std::vector<std::string> errors;
  };
  // A stray word adds no block and leaves the open structure as it was: after the surplus else or
  // elseif, the /if still sets both targets to 2.
  const CCase cases[] = {
      {"[elseif]", {}, {"1: elseif に対応する if が見つかりません。"}},
      {"[if]\n[else]\n[elseif]\n[/if]", {"if ~index=2", "~goto ~index=2"}, {"3: else の次に elseif がきています。"}},
      {"\n[else]", {}, {"2: else に対応する if が見つかりません。"}},
      {"[if][else][else][/if]", {"if ~index=2", "~goto ~index=2"}, {"1: else の次に else がきています。"}},
      {"[/if]", {}, {"1: /if に対応する if が見つかりません。"}},
      {"[loop][/loop][/loop]", {"loop ~index=2", "~goto ~index=0"}, {"1: /loop に対応する loop が見つかりません。"}},
  };
  for (const CCase& test : cases) {
    SCOPED_TRACE(test.text);
    const CParsedScript script = parse(test.text);
    EXPECT_EQ(describe(script.blocks), test.blocks);
    EXPECT_EQ(describe(script.errors), test.errors);
  }
}

}  // namespace
