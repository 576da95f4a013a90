/*
 * Checks the plain variable map and the store built on it, which adds a stack of scopes, a dirty
 * flag for g. names and saving to a tagged archive. The saving tests write to one archive, finish
 * it, attach a second one to its buffer and read into a fresh store. Values come back as text
 * there, and number reads convert them when asked.
 */
#include "script/velmora_variables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "storage/tagged_archive.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Lists the names in the order of the map, which the expected lists rely on: "f.x.0" sorts before
// "f.xy" because a dot comes before letters.
std::vector<std::string> names(const CVariables& variables) {
  std::vector<std::string> list;
  for (const auto& entry : variables.variables()) list.push_back(entry.first);
  return list;
}

TEST(VariablesTest, RemoveErasesMembersOnlyOfAnAbsentName) {
  CVariables variables;
  for (const char* name : {"f.x.0", "f.x.size", "f.xy", "f.x", "f.y"}) variables.setInt(name, 1);
  variables.remove("f.x");
  EXPECT_THAT(names(variables), ElementsAre("f.x.0", "f.x.size", "f.xy", "f.y"));
  // f.x itself is gone by now, so this second call takes the names below it, those starting with
  // "f.x.". f.xy has no dot there and stays.
  variables.remove("f.x");
  EXPECT_THAT(names(variables), ElementsAre("f.xy", "f.y"));
  variables.remove("f.z");
  EXPECT_THAT(names(variables), ElementsAre("f.xy", "f.y"));
  // An empty name removes everything.
  variables.remove("");
  EXPECT_THAT(names(variables), ElementsAre());
}

TEST(VariablesTest, AbsentNamesReadAsZeroAndEmpty) {
  CVariables variables;
  EXPECT_EQ(variables.getInt("none"), 0);
  EXPECT_EQ(variables.getString("none"), "");
  EXPECT_EQ(variables.find("none"), nullptr);
  // Names are case-sensitive: F.a holds a value while f.a still reads as 0.
  variables.setString("F.a", "12x");
  EXPECT_EQ(variables.getInt("F.a"), 12);
  EXPECT_EQ(variables.getInt("f.a"), 0);
}

TEST(VelmoraVariablesTest, TopScopeAnswersFirstAndWritesGoToTheOwnMap) {
  CVelmoraVariables store;
  // Set before the scopes are pushed, since a new scope takes its encoding from the store.
  store.setEncoding(2);
  store.setString("name", "global");
  store.setString("other", "o");
  store.pushScope();
  store.topScope()->setString("name", "outer");
  store.pushScope();
  EXPECT_EQ(store.topScope()->getEncoding(), 2);
  store.topScope()->setString("name", "Alice");
  EXPECT_EQ(store.getString("name"), "Alice");
  EXPECT_EQ(store.getString("other"), "o");
  // Lands in the store's own map beneath the scopes, so the next read still gets the top scope's
  // "Alice"; the new value shows up only once no top scope hides it.
  store.setString("name", "written");
  EXPECT_EQ(store.getString("name"), "Alice");
  store.popScope();
  // Only the top scope is consulted, never deeper ones.
  store.topScope()->remove("name");
  EXPECT_EQ(store.getString("name"), "written");
  store.popScope();
  // One pop more than there were pushes: on an empty stack it does nothing.
  store.popScope();
  EXPECT_EQ(store.topScope(), nullptr);
  EXPECT_EQ(store.scopeCount(), 0u);
}

TEST(VelmoraVariablesTest, OnlyChangesOfGlobalsMakeThemDirty) {
  CVelmoraVariables store;
  store.setInt("f.a", 1);
  store.setString("s.a", "x");
  EXPECT_FALSE(store.isDirty());
  store.setInt("g.flag", 1);
  EXPECT_TRUE(store.isDirty());
  store.setDirty(false);
  // Writing the value already held is no change, whether it comes as the number 1 or as the text
  // "1".
  store.setInt("g.flag", 1);
  store.setString("g.flag", "1");
  EXPECT_FALSE(store.isDirty());
  store.setString("g.text", "05");
  store.setDirty(false);
  store.setInt("g.text", 5);  // the text 05 is numeric and reads as 5
  EXPECT_FALSE(store.isDirty());
  // The equal number was not written at all, so the variable keeps its text form "05".
  EXPECT_TRUE(store.find("g.text")->isString());
  // Texts are compared as texts, so "5" differs from "05" and counts as a change although both
  // read as 5.
  store.setString("g.text", "5");
  EXPECT_TRUE(store.isDirty());
  store.setDirty(false);
  // Removing a global does not set the flag.
  store.remove("g.flag");
  EXPECT_FALSE(store.isDirty());
}

TEST(VelmoraVariablesTest, ExportAndImportAsText) {
  CVelmoraVariables store;
  store.setInt("g.count", 3);
  store.setString("g.name", "x");
  store.setInt("f.local", 1);
  store.pushScope();
  // A scope's variables stay out of both exports below, even under a g. name.
  store.topScope()->setString("g.scoped", "no");

  CTaggedArchive out;
  store.exportPrefix(out, "g.", 2);
  out.finish();
  CTaggedArchive in;
  in.attach(out.buffer());
  CVelmoraVariables loaded;
  // Importing adds to what is there, so this variable must survive it.
  loaded.setString("g.kept", "k");
  loaded.importMap(in, 2);
  EXPECT_THAT(loaded.variables(), ElementsAre(Pair("g.count", ::testing::_), Pair("g.kept", ::testing::_),
                                              Pair("g.name", ::testing::_)));
  EXPECT_TRUE(loaded.find("g.count")->isString());
  EXPECT_EQ(loaded.getInt("g.count"), 3);

  CVelmoraVariables::TTextMap all;
  store.exportAll(all);
  EXPECT_EQ(all, (CVelmoraVariables::TTextMap{{"f.local", "1"}, {"g.count", "3"}, {"g.name", "x"}}));
}

TEST(VelmoraVariablesTest, SlotFormKeepsQuotesSlotVariablesAndScopes) {
  CVelmoraVariables store;
  store.addQuoteCharacter('\'');
  // The slot form leaves out g., s. and t. names. The dot is part of the prefix, so "gx" is saved
  // along with "f.a" and "x".
  for (const char* name : {"f.a", "x", "g.a", "s.a", "t.a", "gx"}) store.setInt(name, 7);
  store.pushScope();
  store.topScope()->setString("arg", "v");
  // The same prefixes are left out inside a scope, so only "arg" returns.
  store.topScope()->setString("g.arg", "w");
  // Scopes never hold scopes; one that does in a file is not followed, so
  // crafted nesting cannot recurse without bound.
  store.topScope()->pushScope();
  store.topScope()->topScope()->setString("deeper", "d");

  CTaggedArchive out;
  // The tag 30 has to be the same in the read below, and finish() comes before the buffer is
  // handed over.
  out.write(30, store);
  out.finish();
  CTaggedArchive in;
  in.attach(out.buffer());
  CVelmoraVariables loaded;
  // The scopes created while reading take this encoding, so it is set beforehand.
  loaded.setEncoding(2);
  in.read(30, loaded);

  EXPECT_EQ(loaded.quoteCharacters(), (std::set<std::uint8_t>{'\''}));
  EXPECT_THAT(names(loaded), ElementsAre("f.a", "gx", "x"));
  EXPECT_EQ(loaded.getString("f.a"), "7");
  ASSERT_EQ(loaded.scopeCount(), 1u);
  EXPECT_EQ(loaded.topScope()->getEncoding(), 2);
  EXPECT_THAT(names(*loaded.topScope()), ElementsAre("arg"));
  EXPECT_EQ(loaded.getString("arg"), "v");
  EXPECT_EQ(loaded.topScope()->scopeCount(), 0u);
}

}  // namespace
