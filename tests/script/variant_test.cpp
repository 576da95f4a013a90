/*
 * Checks a value that holds either text or a number and converts on request, along with the rules
 * for reading text as an integer. Reading in the other form must not change which form the value
 * has.
 */
#include "script/variant.h"

#include <gtest/gtest.h>

namespace {

TEST(VariantTest, TextToInteger) {
  // Up to 32 unsigned bits the number wraps: 3000000000 - 4294967296 = -1294967296. Anything
  // larger gives -1. Hex needs 0x at the very start, so " 0x10" and "-0x10" stop after the 0, and
  // a leading zero does not mean octal.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"", 0}, {"abc", 0}, {"12abc", 12}, {"  -5", -5}, {"+7", 7}, {"-", 0}, {"0x1F", 31}, {"0X1f", 31},
      {"0x", 0}, {"0xg", 0}, {" 0x10", 0}, {"-0x10", 0}, {"010", 10}, {"3000000000", -1294967296},
      {"4294967295", -1}, {"4294967296", -1}, {"99999999999999999999", -1}, {"-3000000000", 1294967296},
      {"-4294967296", -1}, {"0xFFFFFFFF", -1}, {"0x100000000", -1}, {"\t\n12", 12}, {"1 2", 1},
  };
  for (const auto& [text, number] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(textToInteger(text), number);
  }
}

TEST(VariantTest, IsNumeric) {
  // Stricter than reading: spaces, a plus sign or trailing letters fail, yet "-" and "0x" pass
  // without any digits.
  const std::pair<const char*, bool> cases[] = {
      {"", false}, {"0", true}, {"-12", true}, {"-", true}, {"+1", false}, {"0x", true}, {"0xAf09", true},
      {"0xg", false}, {"1 ", false}, {" 1", false}, {"1.5", false}, {"--1", false}, {"x", false},
  };
  for (const auto& [text, numeric] : cases) {
    SCOPED_TRACE(text);
    CVariant value;
    value.setString(text);
    EXPECT_EQ(value.isNumeric(), numeric);
  }
  CVariant number;
  number.setInt(-3);
  EXPECT_TRUE(number.isNumeric());
}

TEST(VariantTest, ConvertsLazilyAndKeepsItsForm) {
  CVariant value;
  EXPECT_TRUE(value.isString());
  EXPECT_EQ(value.getString(), "");
  value.setInt(-42);
  EXPECT_FALSE(value.isString());
  EXPECT_EQ(value.getString(), "-42");
  EXPECT_FALSE(value.isString());
  value.setString("0x10");
  EXPECT_EQ(value.getInt(), 16);
  EXPECT_TRUE(value.isString());
  EXPECT_EQ(value.getString(), "0x10");
  value.setString("7");  // a new text drops the cached number
  EXPECT_EQ(value.getInt(), 7);
  EXPECT_TRUE(value.equalsInt(7));
  value.setString("7x");
  EXPECT_EQ(value.getInt(), 7);
  // Equality needs numeric text, so "7x" is not equal to 7 even though it reads as 7.
  EXPECT_FALSE(value.equalsInt(7));
}

}  // namespace
