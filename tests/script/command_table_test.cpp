// The command table, and commands that run commands of their own while
// the engine runs them.

#include "script/command_table.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "script/velmora.h"

namespace {

TEST(CommandTable, FindsReplacesAndKeepsHandlersInPlaceWhileGrowing) {
  CCommandTable<int> table;
  EXPECT_EQ(table.find("x"), nullptr);
  table.set("first", 1);
  int* first = table.find("first");
  ASSERT_NE(first, nullptr);
  // Far more names than the first table holds, some sharing prefixes.
  for (int i = 0; i < 500; ++i) table.set("c" + std::to_string(i), i);
  EXPECT_EQ(table.find("first"), first);
  EXPECT_EQ(*first, 1);
  for (int i = 0; i < 500; ++i) {
    const int* handler = table.find("c" + std::to_string(i));
    ASSERT_NE(handler, nullptr) << i;
    EXPECT_EQ(*handler, i);
  }
  EXPECT_EQ(table.find("c500"), nullptr);
  EXPECT_EQ(table.find(""), nullptr);
  table.set("first", 7);
  EXPECT_EQ(table.find("first"), first);
  EXPECT_EQ(*first, 7);
}

TEST(CommandTable, ANestedCommandDoesNotDisturbTheOneRunningIt) {
  // A bare interpreter core with commands of the test's own: what is
  // checked is how execute nests, not what the program registers.
  CVelmora engine(nullptr);
  engine.variables().setInt("f.v", 1);
  std::vector<std::string> seen;
  static const CParameterDeclaration kY[] = {{"y"}};
  static const CParameterDeclaration kX[] = {{"x"}};
  static const CCommandDeclaration kInner{"inner", kY};
  static const CCommandDeclaration kOuter{"outer", kX};
  std::deque<std::string> moreNames;
  std::deque<CCommandDeclaration> more;
  engine.registerCommand(kInner, [&](CVelmora&, const CArguments& arguments, bool) { seen.push_back(arguments.text("y")); });
  engine.registerCommand(kOuter, [&](CVelmora& e, const CArguments& arguments, bool) {
    seen.push_back(arguments.text("x"));
    e.execute(CScriptBlock("inner", {{"y", "$f.v+5"}}, 2), false);
    // Registering while running moves no handler.
    for (int i = 0; i < 200; ++i) {
      more.push_back(CCommandDeclaration{moreNames.emplace_back("more" + std::to_string(i)), {}});
      e.registerCommand(more.back(), [](CVelmora&, const CArguments&, bool) {});
    }
    seen.push_back(arguments.text("x"));
  });
  const CScriptBlock outer("outer", {{"x", "$f.v+1"}}, 1);
  engine.execute(outer, false);
  engine.execute(outer, false);
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "6", "2", "2", "6", "2"}));
  EXPECT_EQ(outer.get("x"), "$f.v+1");  // the written command is never changed
}

// A command with nothing to evaluate that runs one which has: the nested
// one takes a copy of its own even though the outer took none.
TEST(CommandTable, ACommandRunByOneThatNeededNoEvaluationIsEvaluated) {
  CVelmora engine(nullptr);
  engine.execute(CScriptBlock("tag", {{"data", "var,name,f.x,data,$1+1"}}, 1), false);
  EXPECT_EQ(engine.variables().getString("f.x"), "2");
}

}  // namespace
