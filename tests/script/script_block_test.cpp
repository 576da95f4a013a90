/*
 * Checks how a script block becomes text or bytes and comes back unchanged. The comma form is
 * written by commaText and cut up again by splitCommaText, whose fields blockFromCommaText pairs
 * into a block; the binary form goes through serialize and deserialize on a tagged archive.
 * Scanning follows the encoding passed in, Shift_JIS when none is given. blockFromCommaText
 * returns true on failure, so the tests assert false for success.
 */
#include "script/script_block.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "storage/encoding.h"
#include "storage/tagged_archive.h"

namespace {

using ::testing::ElementsAre;

TEST(ScriptBlockTest, CommaTextEscapesCommasOfValuesOnly) {
  const CScriptBlock block("lyprop", {{"id", "bg"}, {"left", "10"}, {"text", "a,b,"}}, 3);
  EXPECT_EQ(block.commaText(), "lyprop,id,bg,left,10,text,a\\,b\\,");
  EXPECT_EQ(CScriptBlock("p", {}, 0).commaText(), "p");
  // An empty name and an empty value still take a field each, so the reader finds the tag name
  // plus one whole pair.
  EXPECT_EQ(CScriptBlock("p", {{"", ""}}, 0).commaText(), "p,,");
  // A comma taken as the second byte of a Shift_JIS character stays bare.
  EXPECT_EQ(CScriptBlock("p", {{"k", "\x81,x,"}}, 0).commaText(), "p,k,\x81,x\\,");
}

TEST(ScriptBlockTest, SplittingIsTheInverseOfTheCommaText) {
  const CScriptBlock blocks[] = {
      CScriptBlock("lyprop", {{"id", "bg"}, {"left", "10"}}, 7),
      CScriptBlock("print", {{"data", "a,b\\c,"}}, 7),
      CScriptBlock("print", {{"data", "\x95\x5C,\x81\x5B"}}, 7),  // 表,ー in Shift_JIS
      CScriptBlock("p", {}, 7),
      CScriptBlock("x", {{"a", ""}, {"b", ","}}, 7),
  };
  for (const CScriptBlock& block : blocks) {
    SCOPED_TRACE(block.commaText());
    CScriptBlock back;
    // The comma text carries no line number, so the reader is handed 7 again. The value a,b\c,
    // travels as a\,b\c\, with the backslash before c left alone.
    ASSERT_FALSE(blockFromCommaText(block.commaText(), 7, back));
    EXPECT_EQ(back, block);
  }
}

TEST(ScriptBlockTest, SplitCommaText) {
  EXPECT_THAT(splitCommaText(""), ElementsAre(""));
  // A backslash escapes only a comma: b\,c is one field, while \d keeps its backslash. The closing
  // comma opens a last, empty field.
  EXPECT_THAT(splitCommaText("a,b\\,c,\\d,"), ElementsAre("a", "b,c", "\\d", ""));
  EXPECT_THAT(splitCommaText("\\"), ElementsAre("\\"));
  EXPECT_THAT(splitCommaText("\x81,,x"), ElementsAre("\x81,", "x"));
  // In UTF-8 a value ending in "あ" (E3 81 82) keeps the comma after it.
  EXPECT_THAT(splitCommaText("a,\xE3\x81\x82,b", ENCODING_UTF8), ElementsAre("a", "\xE3\x81\x82", "b"));
  EXPECT_EQ(CScriptBlock("p", {{"k", "\xE3\x81\x82,"}}, 0).commaText(ENCODING_UTF8), "p,k,\xE3\x81\x82\\,");
  CScriptBlock block("kept", {}, 1);
  // A parameter name without a value is an error, and the target block must then stay as it was.
  EXPECT_TRUE(blockFromCommaText("lyprop,id", 1, block));
  EXPECT_EQ(block.name(), "kept");
  ASSERT_FALSE(blockFromCommaText("", 1, block));
  EXPECT_EQ(block.name(), "");
  // When a name repeats, the later value wins: k ends as 2.
  ASSERT_FALSE(blockFromCommaText("n,k,1,k,2", 4, block));
  EXPECT_EQ(block, CScriptBlock("n", {{"k", "2"}}, 4));
}

TEST(ScriptBlockTest, TraceText) {
  const CScriptBlock block("jump", {{"label", "x"}, {"file", "a.iet"}}, 12);
  // Parameters are printed in name order, so file comes before label although label was given
  // first.
  EXPECT_EQ(block.traceText("main.iet", "指定された場所は見つかりません。"),
            "main.iet(12): [jump file=\"a.iet\" label=\"x\"] 指定された場所は見つかりません。");
  EXPECT_EQ(CScriptBlock("p", {}, 0).traceText("f", ""), "f(0): [p] ");
}

TEST(ScriptBlockTest, SerialisedForm) {
  const CScriptBlock block("lyc", {{"id", "bg"}, {"file", "sky.png"}}, 42);
  CTaggedArchive out;
  out.write(9, block);
  out.finish();
  CTaggedArchive in;
  in.attach(out.buffer());
  CScriptBlock back;
  in.read(9, back);
  EXPECT_EQ(back, block);

  // Inside the nested archive: tag 2 the line, tag 3 the name, tag 4 the map.
  CTaggedArchive fields;
  block.serialize(fields);
  EXPECT_THAT(fields.tagTable(), ElementsAre(::testing::Key(2u), ::testing::Key(3u), ::testing::Key(4u)));
}

// Tag 1 selects the layout. With 0, the string in tag 3 is text to show: it becomes the data of a
// print block, next to the stored parameters. With 1, the same string is the block's name.
TEST(ScriptBlockTest, OldLayoutBecomesAPrintBlock) {
  for (const std::int32_t format : {0, 1}) {
    SCOPED_TRACE(format);
    CTaggedArchive out;
    out.write(1, format);
    out.write(2, std::int32_t{5});
    out.write(3, std::string("Hello"));
    out.write(4, TScriptParameters{{"x", "1"}});
    out.finish();
    CTaggedArchive in;
    in.attach(out.buffer());
    CScriptBlock block;
    block.deserialize(in);
    if (format == 0)
      EXPECT_EQ(block, CScriptBlock("print", {{"data", "Hello"}, {"x", "1"}}, 5));
    else
      EXPECT_EQ(block, CScriptBlock("Hello", {{"x", "1"}}, 5));
  }
}

}  // namespace
