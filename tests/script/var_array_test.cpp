/*
 * Runs the var tag's functions for existence, deletion, arrays and random numbers against a
 * variable store. Each test passes parameters to run and reads the result back by variable name,
 * where value gives <absent> for a variable that does not exist. Arrays are plain variables:
 * elements at name.0, name.1 and so on, with their count in name.size. explode writes that layout
 * and implode reads it.
 */
#include <gmock/gmock.h>

#include <set>

#include "var_fixture.h"

namespace {

using ::testing::ElementsAreArray;
using VarArrayTest = VarFixture;

TEST_F(VarArrayTest, DataWinsOverSystemAndUnknownFunctionsDoNothing) {
  // Storing the text unchanged shows that neither system nor source was used.
  run({{"name", "f.a"}, {"data", "text"}, {"system", "length"}, {"source", "abcdef"}});
  EXPECT_EQ(value("f.a"), "text");
  run({{"name", "f.b"}, {"system", "no_such_function"}, {"source", "x"}});
  run({{"name", "f.c"}, {"source", "x"}});
  EXPECT_EQ(value("f.b"), "<absent>");
  EXPECT_EQ(value("f.c"), "<absent>");
  EXPECT_TRUE(logged.empty());
}

TEST_F(VarArrayTest, VarExistAsksTheLocalScopeOnlyWhenTold) {
  store.setInt("f.own", 1);
  // This runs before any scope is pushed: with local=1 there is nothing to search, so the answer
  // checked at the end is 0 although f.own exists.
  run({{"name", "r.outside"}, {"system", "var_exist"}, {"target", "f.own"}, {"local", "1"}});
  store.pushScope();
  store.topScope()->setInt("f.local", 1);
  struct Case {
    const char* target;
    const char* local;  // nullptr: absent
    const char* expected;
  };
  // Without local, or with local=0, both variables are found. With local=1 only the pushed scope
  // counts, which hides f.own.
  const Case cases[] = {
      {"f.own", nullptr, "1"}, {"f.local", nullptr, "1"}, {"f.none", nullptr, "0"},
      {"f.own", "1", "0"},     {"f.local", "1", "1"},     {"f.own", "0", "1"},
  };
  for (const Case& c : cases) {
    TScriptParameters parameters{{"name", "r.x"}, {"system", "var_exist"}, {"target", c.target}};
    if (c.local) parameters["local"] = c.local;
    run(parameters);
    EXPECT_EQ(value("r.x"), c.expected) << c.target << " local=" << (c.local ? c.local : "-");
  }
  EXPECT_EQ(value("r.outside"), "0");
}

TEST_F(VarArrayTest, DeleteAndArray) {
  store.setInt("f.a.0", 1);
  store.setInt("f.a.size", 1);
  store.setInt("f.b", 2);
  run({{"name", "f.a"}, {"system", "delete"}});
  EXPECT_EQ(value("f.a.0"), "<absent>");
  EXPECT_EQ(value("f.b"), "2");
  run({{"name", "f.list"}, {"system", "array"}});
  EXPECT_EQ(value("f.list.size"), "0");
  // The count is stored as an integer, not as the text 0.
  EXPECT_FALSE(store.find("f.list.size")->isString());
  // An empty name stands for the whole store, so this deletes every variable.
  run({{"name", ""}, {"system", "delete"}});
  EXPECT_TRUE(store.variables().empty());
}

TEST_F(VarArrayTest, ExplodeSplitsTheCommaForm) {
  struct Case {
    std::string source;
    const char* delimiter;  // nullptr: default
    const char* escape;     // nullptr: default
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a\\,b,c", nullptr, nullptr, {"a,b", "c"}},
      {"", nullptr, nullptr, {""}},
      {"a,", nullptr, nullptr, {"a", ""}},
      {",,", nullptr, nullptr, {"", "", ""}},
      {"a\\\\b\\", nullptr, nullptr, {"a\\b"}},
      {"a::b:c::", "::", nullptr, {"a", "b:c", ""}},
      {"a,b", "", nullptr, {"a,b"}},
      {"a^,b!,c,d", nullptr, "^!", {"a,b,c", "d"}},
      // A line feed after an escape is read as itself, so it still delimits.
      {"a\\\nb", "\n", nullptr, {"a", "b"}},
      {"a\\\nb", nullptr, nullptr, {"a\nb"}},
      // The trail byte 0x5C of a Shift_JIS character is neither escape nor delimiter.
      {"\x95\x5C,x", nullptr, nullptr, {"\x95\x5C", "x"}},
      {"\x95\x5C" "a\\b", "\\", "", {"\x95\x5C" "a", "b"}},
      // An escaped lead byte keeps its trail byte.
      {"\\\x95\x5C\\,", nullptr, nullptr, {"\x95\x5C,"}},
  };
  for (const Case& c : cases) {
    TScriptParameters parameters{{"name", "f.e"}, {"system", "explode"}, {"source", c.source}};
    // Absent and empty differ: an absent parameter takes the default, an empty delimiter never
    // splits, and an empty escape turns escaping off.
    if (c.delimiter) parameters["delimiter"] = c.delimiter;
    if (c.escape) parameters["escape"] = c.escape;
    // Clears the previous case, so its leftover elements cannot make a short result look complete.
    store.remove("");
    run(parameters);
    std::vector<std::string> elements;
    for (std::int32_t i = 0; i < store.getInt("f.e.size"); ++i) elements.push_back(value("f.e." + std::to_string(i)));
    EXPECT_THAT(elements, ElementsAreArray(c.expected)) << c.source;
  }
}

TEST_F(VarArrayTest, ImplodeJoinsWhatExists) {
  run({{"name", "f.e"}, {"system", "explode"}, {"source", "a,b,c"}});
  run({{"name", "f.joined"}, {"system", "implode"}, {"source", "f.e"}});
  EXPECT_EQ(value("f.joined"), "a,b,c");
  run({{"name", "f.joined"}, {"system", "implode"}, {"source", "f.e"}, {"delimiter", " / "}});
  EXPECT_EQ(value("f.joined"), "a / b / c");

  // An element holding the delimiter does not survive the round trip.
  run({{"name", "f.e"}, {"system", "explode"}, {"source", "a\\,b,c"}});
  run({{"name", "f.joined"}, {"system", "implode"}, {"source", "f.e"}});
  EXPECT_EQ(value("f.joined"), "a,b,c");

  struct Case {
    const char* size;
    const char* expected;
  };
  // The size is read as a number, hexadecimal included; text and negative values join nothing. A
  // size beyond the last element adds no trailing delimiters, and the largest 32-bit value must
  // not overflow the element index.
  const Case cases[] = {
      {"2", "a,b"}, {"2000000000", "a,b,c"}, {"2147483647", "a,b,c"}, {"-5", ""}, {"text", ""}, {"0x2", "a,b"},
  };
  // The escaped-comma case above left only two elements, so the three are built again.
  run({{"name", "f.e"}, {"system", "explode"}, {"source", "a,b,c"}});
  for (const Case& c : cases) {
    store.setString("f.e.size", c.size);
    run({{"name", "f.joined"}, {"system", "implode"}, {"source", "f.e"}});
    EXPECT_EQ(value("f.joined"), c.expected) << c.size;
  }

  // A gap reads as an empty element.
  store.remove("f.e.1");
  // The last case left the size at 0x2, which would end the join before c.
  store.setInt("f.e.size", 3);
  run({{"name", "f.joined"}, {"system", "implode"}, {"source", "f.e"}});
  EXPECT_EQ(value("f.joined"), "a,,c");

  run({{"name", "f.none"}, {"system", "implode"}});
  EXPECT_EQ(value("f.none"), "<absent>");
}

TEST_F(VarArrayTest, RandomStaysInItsRange) {
  // Both ends of the range are included, so 2000 rolls should show all six faces; missing one by
  // chance is practically impossible.
  std::set<std::int32_t> faces;
  for (int i = 0; i < 2000; ++i) {
    run({{"name", "f.die"}, {"system", "random"}, {"min", "1"}, {"max", "6"}});
    run({{"name", "f.raw"}, {"system", "random"}});
    run({{"name", "f.wide"}, {"system", "random"}, {"min", "-100000"}, {"max", "100000"}});
    const std::int32_t die = store.getInt("f.die");
    ASSERT_GE(die, 1);
    ASSERT_LE(die, 6);
    faces.insert(die);
    ASSERT_GE(store.getInt("f.raw"), 0);
    ASSERT_LE(store.getInt("f.raw"), 65535);
    // The spread never exceeds the generator's 65536 values.
    ASSERT_GE(store.getInt("f.wide"), -100000);
    // The upper bound is therefore -34464, far below the requested maximum of 100000.
    ASSERT_LT(store.getInt("f.wide"), -100000 + 65536);
  }
  EXPECT_EQ(faces.size(), 6u);
  // A minimum above the maximum is an empty range, and nothing is stored.
  run({{"name", "f.empty"}, {"system", "random"}, {"min", "5"}, {"max", "4"}});
  EXPECT_EQ(value("f.empty"), "<absent>");
  // This range holds 4294967296 values, a count that wraps to 0 in 32 bits; a result must be
  // stored all the same.
  run({{"name", "f.full"}, {"system", "random"}, {"min", "-2147483648"}, {"max", "2147483647"}});
  EXPECT_NE(value("f.full"), "<absent>");
}

}  // namespace
