/*
 * Checks how an argument list is sorted into the program's own options, one game folder and a
 * string handed on to the engine. The parser's result tests false on success and true on a usage
 * error, with the reason left in the error string.
 */
#include "app/launch_options.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {

TEST(LaunchOptions, SplitsOwnOptionsGameFolderAndEngineOptions) {
  TempFolder game;
  LaunchOptions options;
  std::string error;
  ASSERT_FALSE(parseLaunchOptions({"--headless", game.str(), "/p", "1234", "-fsr", "/s"}, options, error)) << error;
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.gameFolder, game.str());
  EXPECT_EQ(options.engineCommandLine, "/p 1234 -fsr /s");
}

TEST(LaunchOptions, FolderAfterEngineOptionIsTheGame) {
  TempFolder game;
  LaunchOptions options;
  std::string error;
  // The argument after the engine option is an existing folder here, so it must become the game
  // and leave -fsr bare, unlike 1234 after /p above.
  ASSERT_FALSE(parseLaunchOptions({"-fsr", game.str()}, options, error)) << error;
  EXPECT_EQ(options.gameFolder, game.str());
  EXPECT_EQ(options.engineCommandLine, "-fsr");
}

TEST(LaunchOptions, QuotesValuesWithSpaces) {
  LaunchOptions options;
  std::string error;
  ASSERT_FALSE(parseLaunchOptions({"/p", "two words"}, options, error)) << error;
  // Without the quotes, splitting the string again would give /p only the first word.
  EXPECT_EQ(options.engineCommandLine, "/p \"two words\"");
}

TEST(LaunchOptions, UsageErrorsNameTheArgument) {
  TempFolder game;
  struct Case {
    std::vector<std::string> arguments;
    const char* mentions;
  };
  // The three errors are an unknown option, a folder that does not exist and a second argument
  // after the game folder.
  for (const Case& c : {Case{{"--frobnicate"}, "--frobnicate"}, Case{{"no-such-folder-here"}, "no-such-folder-here"},
                        Case{{game.str(), "extra"}, "extra"}}) {
    LaunchOptions options;
    std::string error;
    EXPECT_TRUE(parseLaunchOptions(c.arguments, options, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(LaunchOptions, HelpAndVersion) {
  LaunchOptions options;
  std::string error;
  ASSERT_FALSE(parseLaunchOptions({"-h", "--version"}, options, error));
  EXPECT_TRUE(options.showHelp);
  EXPECT_TRUE(options.showVersion);
  EXPECT_EQ(launchVersionText().rfind("velmora ", 0), 0u);
  EXPECT_NE(launchHelpText().find("--headless"), std::string::npos);
}

}  // namespace
