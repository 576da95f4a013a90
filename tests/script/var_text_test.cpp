/*
 * Checks the text systems of var: length, find and substr, which work on bytes and not on
 * characters. Tables of cases run through the fixture, and the result is read back from f.r. The
 * store and the log live as long as one test, so a case that expects nothing stored needs both
 * emptied first.
 */
#include "var_fixture.h"

namespace {

using VarTextTest = VarFixture;

TEST_F(VarTextTest, LengthAndFindCountBytes) {
  struct Case {
    const char* system;
    TScriptParameters parameters;
    const char* expected;
  };
  // Two Shift_JIS characters take 4 bytes. A missing source counts as empty, and an empty search
  // text is found at 0.
  const Case cases[] = {
      {"length", {{"source", "\x82\xA0\x82\xA2"}}, "4"},
      {"length", {}, "0"},
      {"find", {{"source", "abcdcd"}, {"string", "cd"}}, "2"},
      {"find", {{"source", "abc"}, {"string", "x"}}, "-1"},
      {"find", {{"source", "abc"}, {"string", ""}}, "0"},
      {"find", {{"source", ""}, {"string", "a"}}, "-1"},
  };
  for (const Case& c : cases) {
    TScriptParameters parameters = c.parameters;
    parameters["name"] = "f.r";
    parameters["system"] = c.system;
    run(parameters);
    EXPECT_EQ(value("f.r"), c.expected) << c.system;
    // The answer is stored as a number, not as text.
    EXPECT_FALSE(store.find("f.r")->isString());
  }
}

TEST_F(VarTextTest, SubstrCutsBytesAndRefusesBadRanges) {
  const std::string negative = errorLine("positionパラメータまたはlengthパラメータに負の値が設定されています。");
  const std::string beyond = errorLine("positionパラメータとlengthパラメータの合計が、sourceパラメータの長さを超えています。");
  struct Case {
    const char* source;
    const char* position;
    const char* length;
    const char* expected;  // "<absent>" when nothing is stored
    std::string error;
  };
  // A cut may start at the very end if its length is 0: 2 + 0 fits in "ab", 2 + 1 does not. Twice
  // 2147483647 would wrap to -2 in 32 bits and must still be refused as too long. "x" reads as 0
  // and " 1z" as 1.
  const Case cases[] = {
      {"abcdef", "1", "3", "bcd", ""},
      {"ab", "2", "0", "", ""},
      {"ab", "2", "1", "<absent>", beyond},
      {"ab", "-1", "1", "<absent>", negative},
      {"ab", "0", "-1", "<absent>", negative},
      {"ab", "2147483647", "2147483647", "<absent>", beyond},
      {"ab", "x", " 1z", "a", ""},
      {"\x82\xA0\x82\xA2", "1", "2", "\xA0\x82", ""},
  };
  for (const Case& c : cases) {
    // An empty name clears the whole store; without this a refused case would find the value of
    // the one before it.
    store.remove("");
    logged.clear();
    run({{"name", "f.r"}, {"system", "substr"}, {"source", c.source}, {"position", c.position}, {"length", c.length}});
    EXPECT_EQ(value("f.r"), c.expected) << c.position << "+" << c.length;
    if (c.error.empty()) {
      EXPECT_TRUE(logged.empty());
    } else {
      ASSERT_EQ(logged.size(), 1u);
      EXPECT_EQ(logged[0].first, 1);
      EXPECT_EQ(logged[0].second, c.error);
    }
  }
}

}  // namespace
