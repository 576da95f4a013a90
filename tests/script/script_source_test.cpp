/*
 * Follows a script from its name to parsed blocks: finding the file in a scratch game folder or
 * its root.pfs, reading it, and parsing it with the tag settings of the game. The reading
 * functions return true on failure.
 */
#include "script/script_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/ini.h"
#include "platform/files.h"
#include "script/tag_settings.h"
#include "script/velmora_parser.h"
#include "storage/archive_bytes.h"
#include "storage/encoding.h"
#include "storage/scratch_folder.h"

namespace {

TEST(ScriptSourceTest, NameAsWrittenThenWithExtension) {
  CScratchFolder folder;
  folder.write("main.iet", "[p]");
  folder.write("main", "[plain]");
  folder.write("sub.iet", "*a\n[q]");
  folder.write("root.pfs", archive_bytes::archive(2, {{"packed.iet", "[packed]"}}));

  // The name is both input and output: on success it holds the name that was found, on failure it
  // keeps what was asked for.
  std::string name = "main";
  std::string bytes;
  ASSERT_FALSE(readScriptSource(name, bytes));
  // The exact name is tried first, so main wins although main.iet exists too.
  EXPECT_EQ(name, "main");
  EXPECT_EQ(bytes, "[plain]");
  name = "sub";
  ASSERT_FALSE(readScriptSource(name, bytes));
  EXPECT_EQ(name, "sub.iet");
  name = "packed";
  ASSERT_FALSE(readScriptSource(name, bytes));
  EXPECT_EQ(name, "packed.iet");
  EXPECT_EQ(bytes, "[packed]");
  name = "missing";
  EXPECT_TRUE(readScriptSource(name, bytes));
  EXPECT_EQ(name, "missing");

  name = "sub";
  CParsedScript script;
  ASSERT_FALSE(parseScriptFile(name, ENCODING_UTF8, nullptr, script));
  ASSERT_EQ(script.blocks.size(), 1u);
  // A label holds the index of the block that follows it, here 0 for [q].
  EXPECT_EQ(script.labels, (TLabelMap{{"a", 0}}));
  name = "missing";
  EXPECT_TRUE(parseScriptFile(name, ENCODING_UTF8, nullptr, script));
}

TEST(ScriptSourceTest, ParserReadsTagIniOfTheGame) {
  CScratchFolder folder;
  platform::setTextEncoding(ENCODING_UTF8);
  {
    // Without a tag.ini, bg is an unknown line tag: one error and no block.
    CVelmoraParser parser;
    parser.begin("bg a\n", ENCODING_UTF8);
    parser.parse();
    EXPECT_TRUE(parser.blocks().empty());
    EXPECT_EQ(parser.errors().size(), 1u);
  }
  folder.write("root.pfs", archive_bytes::archive(1, {{"tag.ini", "[bg]\r\n0=storage\r\n"}}));
  // Checked on its own, so that a settings file that cannot be read is told apart from a parser
  // that does not use it.
  ASSERT_NE(readTagSettings(), nullptr);
  CVelmoraParser parser;
  parser.begin("bg a\n", ENCODING_UTF8);
  parser.parse();
  ASSERT_EQ(parser.blocks().size(), 1u);
  // Entry 0 under [bg] names the first bare argument, so a arrives as storage.
  EXPECT_EQ(parser.blocks()[0].get("storage"), "a");
  EXPECT_TRUE(parser.errors().empty());
}

}  // namespace
