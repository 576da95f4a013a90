// Blocks made by the parser keep their texts in a store that they and their
// copies hold: they must read as blocks built from strings do, whether the
// parser copied its texts or shares the script's bytes, outlive the parser,
// the parsed script and the bytes, and change like any other block.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "parse_support.h"
#include "script/script_block.h"
#include "script/velmora_parser.h"
#include "storage/memory.h"
#include "storage/tagged_archive.h"

namespace {

// A repeated key, a positional value, escapes and a comment in text, control
// words whose jumps are filled in later, and raw Lua.
constexpr std::string_view kScript =
    "[lyc id=bg file=\"bg/a b.png\" left=0 id=fg]\n"
    "[wait 500 time=\"1\"]\n"
    "「text with \\[escape\\]」// comment\n"
    "[if exp=\"$f.a>1\"]yes[elseif exp=1]no[else]maybe[/if]\n"
    "[loop count=2][/loop]\n"
    "[lua]x = 1[/lua]\n";

CParsedScript parseShared(std::shared_ptr<const std::string> bytes) {
  CVelmoraParser parser(nullptr);
  parser.begin(std::move(bytes), ENCODING_UTF8);
  parser.parse();
  return parser.takeResult();
}

std::vector<std::uint8_t> saved(const CScriptBlock& block) {
  CTaggedArchive out;
  out.write(1, block);
  out.finish();
  const auto buffer = out.buffer();
  return std::vector<std::uint8_t>(buffer->data(), buffer->data() + buffer->size());
}

TEST(ParsedBlockTest, SharedAndCopiedTextsGiveTheBlocksBuiltFromStrings) {
  const CParsedScript copied = parse_support::parse(kScript);
  const CParsedScript shared = parseShared(std::make_shared<const std::string>(kScript));
  ASSERT_TRUE(copied.errors.empty());
  EXPECT_EQ(shared.blocks, copied.blocks);
  ASSERT_GE(copied.blocks.size(), 5u);
  const CScriptBlock expected[] = {
      CScriptBlock("lyc", {{"file", "bg/a b.png"}, {"id", "fg"}, {"left", "0"}}, 1),
      CScriptBlock("wait", {{"0", "500"}, {"time", "1"}}, 2),
      CScriptBlock("print", {{"data", "「text with [escape]」"}}, 3),
      CScriptBlock("if", {{"exp", "$f.a>1"}, {std::string(kIndexParameter), "6"}}, 4),
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(copied.blocks[i], expected[i]);
    EXPECT_EQ(copied.blocks[i].commaText(), expected[i].commaText());
    EXPECT_EQ(copied.blocks[i].traceText("a.iet", ""), expected[i].traceText("a.iet", ""));
    // Saved data is byte for byte that of the same block built from strings.
    EXPECT_EQ(saved(shared.blocks[i]), saved(expected[i]));
    EXPECT_TRUE(copied.blocks[i].has("file") == expected[i].has("file"));
    EXPECT_EQ(copied.blocks[i].get("file", "none"), expected[i].get("file", "none"));
  }
  EXPECT_EQ(copied.blocks.back(), CScriptBlock("lua", {{"script", "x = 1"}}, 6));
}

TEST(ParsedBlockTest, CopiesOutliveTheParserTheScriptAndItsBytes) {
  std::vector<CScriptBlock> kept;
  CScriptBlock moved;
  {
    auto bytes = std::make_shared<const std::string>(kScript);
    CParsedScript script = parseShared(bytes);
    kept.assign(script.blocks.begin(), script.blocks.begin() + 3);
    moved = std::move(script.blocks[1]);
  }
  // The store and the bytes live on in the blocks alone (the sanitizer build
  // reports any view left dangling).
  EXPECT_EQ(kept[0].name(), "lyc");
  EXPECT_EQ(kept[0].get("file"), "bg/a b.png");
  EXPECT_EQ(kept[2].get("data"), "「text with [escape]」");
  EXPECT_EQ(moved, kept[1]);

  // A name handed out stays valid while its block lives, also when the block
  // was the store's last holder and has changed since.
  kept.clear();
  const std::string& name = moved.name();
  moved.setName("delay");
  EXPECT_EQ(name, "wait");
  EXPECT_EQ(moved.name(), "delay");
}

TEST(ParsedBlockTest, AChangedBlockOwnsItsTextsAndLeavesItsCopiesAlone) {
  const CParsedScript script = parse_support::parse(kScript);
  CScriptBlock changed = script.blocks[0];
  changed.set("left", "5");
  changed.setName("lyprop");
  EXPECT_EQ(changed, CScriptBlock("lyprop", {{"file", "bg/a b.png"}, {"id", "fg"}, {"left", "5"}}, 1));
  EXPECT_EQ(script.blocks[0].name(), "lyc");
  EXPECT_EQ(script.blocks[0].get("left"), "0");

  // Values changed in place through the parameters, as evaluation does.
  CScriptBlock evaluated = script.blocks[1];
  for (auto& [key, value] : evaluated.parameters()) value += "!";
  EXPECT_EQ(evaluated, CScriptBlock("wait", {{"0", "500!"}, {"time", "1!"}}, 2));
  EXPECT_EQ(script.blocks[1].get("time"), "1");
  ASSERT_NE(script.blocks[1].find("time"), nullptr);
  EXPECT_EQ(*script.blocks[1].find("time"), "1");
}

}  // namespace
