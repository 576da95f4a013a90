#include "script/compute.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "script/parameter_evaluation.h"
#include "script/script_block.h"
#include "script/velmora_variables.h"
#include "storage/encoding.h"

namespace {

class ComputeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_.addQuoteCharacter('\'');
    store_.setInt("f.a", 5);
    store_.setInt("f.b", 6);
    store_.setString("f.c", "x");
    store_.setString("f.n", "5");
    store_.setInt("f.i", 3);
    store_.setString("f.item3.name", "sword");
    store_.setString("f.ref", "f.a+1");
    store_.setDirty(false);
  }

  CVelmoraVariables store_;
};

TEST_F(ComputeTest, ParameterValuesOfTheReferenceTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"$1+2*3", "7"},      {"$(1+2)*3", "9"},  {"$10/3", "3"},     {"$-7%3", "-1"},     {"$7/0", ""},
      {"$'ab'+'cd'", "abcd"}, {"$'1'+'2'", "3"}, {"$'1'+'x'", "1x"}, {"$5--3", "8"},      {"$2*-3", "-6"},
      {"$-f.a", ""},        {"$0x1F+1", "32"},  {"$'0x10'+0", "16"}, {"$1 2", ""},       {"$1+", ""},
      {"$", ""},            {"$(1+2", "3"},     {"$1+2)+5", "3"},   {"$'abc", ""},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(evaluateParameter(store_, value), expected);
  }
}

TEST_F(ComputeTest, Expressions) {
  const std::pair<const char*, const char*> cases[] = {
      // Precedence and associativity.
      {"1+2*3-4/2", "5"}, {"10-3-2", "5"}, {"2*3%4", "2"}, {"1+1==2&&3>2||0", "1"}, {"0||1&&0", "0"},
      {"1<2==1", "1"}, {"  7\t\r\n", "7"},
      // Comparison and logic.
      {"f.a+1>=f.b&&f.c=='x'", "1"}, {"2<=2", "1"}, {"3>4", "0"}, {"'10'>'9'", "1"}, {"'3x'||0", "1"},
      {"'x'&&1", "0"}, {"5==5", "1"}, {"'a'=='a'", "1"}, {"'a'!='b'", "1"},
      // == compares texts unless both sides were stored as numbers.
      {"'05'==5", "0"}, {"f.n==5", "1"}, {"f.n!=5", "0"}, {"f.a==5", "1"}, {"f.a=='5'", "1"}, {"(f.n)==5", "1"},
      {"f.n+0==5", "1"}, {"'5'==5", "1"},
      // + concatenates unless both sides are numeric.
      {"'a'+1", "a1"}, {"1+'a'+2", "1a2"}, {"f.c+f.a", "x5"}, {"f.n+f.a", "10"}, {"'-'+'1'", "1"},
      // Literals.
      {"'it\\'s'", "it's"}, {"'a\\\\b'", "a\\b"}, {"''", ""}, {"'x'", "x"},
      // Numbers, signs and 32-bit wrapping.
      {"0x", "0"}, {"0xff", "255"}, {"+5", "5"}, {"- 5", "-5"}, {"1 - -2", "3"}, {"99999999999", "2147483647"},
      {"2147483647+1", "-2147483648"}, {"-2147483647-1", "-2147483648"}, {"(-2147483647-1)/-1", "-2147483648"},
      {"(-2147483647-1)%-1", "0"}, {"65536*65536", "0"}, {"-7/2", "-3"}, {"7%-3", "1"},
      // Names.
      {"f.item(f.i).name", "sword"}, {"f.item(1+2).name", "sword"}, {"f.ite(('m'))3.name", "sword"}, {"f.c", "x"},
      {"f.a-1", "4"}, {"f.ref", "f.a+1"},
      // Errors.
      {"-(1)", ""}, {"*3", ""}, {"1*/2", ""}, {"()", ""}, {"(1)(2)", ""}, {"f.a f.b", ""}, {"'x'f.a", ""},
      {"f.a'x'", ""}, {"12abc", ""}, {"00x1", ""}, {"1 & 2", ""}, {"1 | 2", ""}, {"!1", "0"}, {"1/(2-2)", ""},
      {"1+(2*)", ""}, {"--1", ""}, {"1 'unterminated", "1"},
  };
  for (const auto& [expression, expected] : cases) {
    SCOPED_TRACE(expression);
    EXPECT_EQ(store_.compute(expression), expected);
  }
}

TEST_F(ComputeTest, UnknownNamesAreCreatedAsZero) {
  EXPECT_EQ(store_.compute("f.new"), "0");
  ASSERT_NE(store_.find("f.new"), nullptr);
  EXPECT_FALSE(store_.find("f.new")->isString());
  EXPECT_EQ(store_.compute("a(1+1)"), "0");
  EXPECT_NE(store_.find("a2"), nullptr);
  // A single '=' is part of a name.
  EXPECT_EQ(store_.compute("a=1"), "0");
  EXPECT_NE(store_.find("a=1"), nullptr);
  EXPECT_FALSE(store_.isDirty());
  EXPECT_EQ(store_.compute("g.seen+1"), "1");
  EXPECT_TRUE(store_.isDirty());
}

// An expression evaluated again is taken from its kept reading: it must see
// the variables as they are now, create missing names again, and be read
// anew once quote characters or the encoding change how the text reads.
TEST_F(ComputeTest, KeptReadingsFollowTheVariablesAndTheReadingRules) {
  EXPECT_EQ(store_.compute("f.a*2+f.gone"), "10");
  store_.setInt("f.a", 7);
  EXPECT_EQ(store_.compute("f.a*2+f.gone"), "14");
  store_.remove("f.gone");
  EXPECT_EQ(store_.compute("f.a*2+f.gone"), "14");
  EXPECT_NE(store_.find("f.gone"), nullptr);
  EXPECT_EQ(store_.compute("-3*-f.a"), "");  // a sign applies to numbers only, however often read
  EXPECT_EQ(store_.compute("-3*-f.a"), "");

  CVelmoraVariables fresh;
  EXPECT_EQ(fresh.compute("f.q\"r"), "0");
  EXPECT_EQ(fresh.compute("f.q\"r"), "0");
  fresh.addQuoteCharacter('"');
  EXPECT_EQ(fresh.compute("f.q\"r"), "");  // a quote inside a name is an error
  const auto sjis = [](const char* utf8) { return CCodePage::fromUtf8(utf8, ENCODING_SHIFT_JIS); };
  // － ends in '|': in UTF-8 its bytes are two characters, the second
  // joining the operator after it.
  const std::string text = sjis("f.－||1");
  fresh.setEncoding(ENCODING_UTF8);
  EXPECT_EQ(fresh.compute(text), "0");
  fresh.setEncoding(ENCODING_SHIFT_JIS);
  EXPECT_EQ(fresh.compute(text), "1");
}

TEST_F(ComputeTest, MultiByteCharactersAreSteppedWhole) {
  const auto sjis = [](const char* utf8) { return CCodePage::fromUtf8(utf8, ENCODING_SHIFT_JIS); };
  store_.setEncoding(ENCODING_SHIFT_JIS);
  // 表 and ソ end in 0x5C ('\'), － in 0x7C ('|').
  EXPECT_EQ(store_.compute(sjis("'表'+'ソ'")), sjis("表ソ"));
  store_.setString(sjis("f.表"), "7");
  EXPECT_EQ(store_.compute(sjis("f.表+1")), "8");
  EXPECT_EQ(store_.compute(sjis("f.－||1")), "1");
  EXPECT_NE(store_.find(sjis("f.－")), nullptr);
  // A lead byte at the very end does not run past the expression.
  EXPECT_EQ(store_.compute("'\x95"), "");
  EXPECT_EQ(store_.compute("f.\x95"), "0");
  store_.setEncoding(ENCODING_UTF8);
  EXPECT_EQ(store_.compute("'あ'+'い'"), "あい");
}

TEST_F(ComputeTest, DeepNestingGivesTheEmptyResult) {
  const auto nested = [](std::size_t depth) { return std::string(depth, '(') + "1" + std::string(depth, ')'); };
  EXPECT_EQ(store_.compute(nested(1000)), "1");
  EXPECT_EQ(store_.compute(nested(10000)), "");
  EXPECT_EQ(store_.compute(std::string(10000, '(')), "");
  std::string names;
  for (int i = 0; i < 10000; ++i) names += "a(";
  EXPECT_EQ(store_.compute(names), "");
  EXPECT_EQ(store_.compute(std::string(100000, ')')), "");
}

TEST_F(ComputeTest, LongExpressionsAreLinear) {
  std::string sum = "0";
  for (int i = 0; i < 200000; ++i) sum += "+1";
  EXPECT_EQ(store_.compute(sum), "200000");
}

TEST_F(ComputeTest, EvaluationCountFollowsTheDollars) {
  EXPECT_EQ(evaluateParameter(store_, "$$f.ref"), "6");
  EXPECT_EQ(evaluateParameter(store_, "$f.ref"), "f.a+1");
  EXPECT_EQ(evaluateParameter(store_, "f.ref"), "f.ref");
  EXPECT_EQ(evaluateParameter(store_, "$$$"), "");
  store_.setString("f.x", "f.ref");
  EXPECT_EQ(evaluateParameter(store_, "$$$f.x"), "6");
  EXPECT_EQ(leadingDollars("$$a$"), 2u);

  CScriptBlock block("if", {{"estimate", "$f.a>4"}, {"plain", "a$b"}, {"empty", ""}}, 1);
  evaluateParameters(store_, block);
  EXPECT_EQ(block.parameters(), (TScriptParameters{{"estimate", "1"}, {"plain", "a$b"}, {"empty", ""}}));
}

}  // namespace
