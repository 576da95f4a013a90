/*
 * Checks how one engine command line string becomes a map, where an option maps to the word after
 * it or to empty text, and words belonging to no option get the keys 0, 1 and so on.
 */
#include "config/command_line.h"

#include <gtest/gtest.h>

namespace {

using Options = std::map<std::string, std::string>;

struct CommandLineCase {
  const char* line;
  Options expected;
};

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, Parses) { EXPECT_EQ(parseCommandLine(GetParam().line), GetParam().expected); }

// Bare words are numbered apart from options, so next after /t "two words" gets key 0. A colon
// does not split a name, an unclosed quote runs to the end of the line, a repeated option keeps
// its last value, and names differ by case.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(CommandLineCase{"", {}}, CommandLineCase{"   ", {}},
                    CommandLineCase{"/s", {{"s", ""}}},
                    CommandLineCase{"/p 1234", {{"p", "1234"}}},
                    CommandLineCase{"-fsr /s", {{"fsr", ""}, {"s", ""}}},
                    CommandLineCase{"/c:123", {{"c:123", ""}}},
                    CommandLineCase{"game", {{"0", "game"}}},
                    CommandLineCase{"a b", {{"0", "a"}, {"1", "b"}}},
                    CommandLineCase{"/t \"two words\" next", {{"t", "two words"}, {"0", "next"}}},
                    CommandLineCase{"/t 'it is'", {{"t", "it is"}}},
                    CommandLineCase{"/t \"open", {{"t", "open"}}},
                    CommandLineCase{"/x 1 /x 2", {{"x", "2"}}},
                    CommandLineCase{"/S /s", {{"S", ""}, {"s", ""}}},
                    CommandLineCase{"/p    9   ", {{"p", "9"}}}));

}  // namespace
