/*
 * Exercises a parameter container that behaves like a map of strings but also offers indexed
 * access from begin(). Entries stay sorted by the bytes of their names, and lookup, erasure and
 * comparison all work on that order. The tests read the whole content back through one helper.
 */
#include "script/script_parameters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

std::vector<std::pair<std::string, std::string>> entries(const CScriptParameters& parameters) {
  return {parameters.begin(), parameters.end()};
}

TEST(ScriptParametersTest, KeepsNamesInByteOrderWhateverTheOrderOfInsertion) {
  CScriptParameters parameters;
  for (const char* name : {"top", "Left", "id", "\v", "id2", "0", "a"}) parameters.insert_or_assign(name, name);
  EXPECT_THAT(entries(parameters), ElementsAre(Pair("\v", "\v"), Pair("0", "0"), Pair("Left", "Left"), Pair("a", "a"),
                                               Pair("id", "id"), Pair("id2", "id2"), Pair("top", "top")));
  // A byte above 0x7F sorts after ASCII, as in a map of strings.
  parameters.insert_or_assign("\x82\xa0", "x");
  // Bytes must compare as unsigned: with a signed char, 0x82 would be negative and land at index 0
  // instead of 7.
  EXPECT_EQ(parameters.begin()[7].first, "\x82\xa0");
}

TEST(ScriptParametersTest, InsertionAssignmentAndErasureByName) {
  // Of two initial entries with the same name, the first one stays.
  CScriptParameters parameters{{"b", "1"}, {"a", "2"}, {"b", "ignored"}};
  EXPECT_THAT(entries(parameters), ElementsAre(Pair("a", "2"), Pair("b", "1")));

  // A false second member means that the name was there already; insert_or_assign still replaces
  // the value, emplace does not.
  EXPECT_FALSE(parameters.insert_or_assign("a", "3").second);
  EXPECT_FALSE(parameters.emplace("b", "kept out").second);
  EXPECT_TRUE(parameters.emplace("c", "4").second);
  parameters["d"] += "5";
  parameters["a"] += "!";
  EXPECT_THAT(entries(parameters), ElementsAre(Pair("a", "3!"), Pair("b", "1"), Pair("c", "4"), Pair("d", "5")));

  EXPECT_EQ(parameters.count("c"), 1u);
  // The place for "ab" lies between a and b, so a search has to compare the name it lands on or it
  // would return b.
  EXPECT_EQ(parameters.find("ab"), parameters.end());
  EXPECT_EQ(parameters.find(""), parameters.end());
  EXPECT_EQ(parameters.erase("ab"), 0u);
  EXPECT_EQ(parameters.erase("b"), 1u);
  EXPECT_EQ(parameters.find("c")->second, "4");
  EXPECT_EQ(parameters, (CScriptParameters{{"d", "5"}, {"c", "4"}, {"a", "3!"}}));
  EXPECT_NE(parameters, (CScriptParameters{{"d", "5"}, {"c", "4"}, {"a", "3"}}));
}

}  // namespace
