// Runs the velmora executable as a user would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/temp_folder.h"

namespace {

struct CommandResult {
  int status;
  std::string out;
  std::string err;
};

CommandResult velmora(const std::string& arguments) {
  TempFolder outputs;
  const std::string out = outputs.str() + "/out", err = outputs.str() + "/err";
  const std::string command = std::string("VELMORA_NO_MESSAGE_BOXES=1 ") + VELMORA_BINARY_DIR + "/bin/velmora " +
                              arguments + " >" + out + " 2>" + err;
  const int raw = std::system(command.c_str());
  auto slurp = [](const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
  };
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

TEST(VelmoraCommand, VersionAndHelp) {
  CommandResult version = velmora("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("velmora ", 0), 0u) << version.out;
  CommandResult help = velmora("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: velmora"), std::string::npos);
}

TEST(VelmoraCommand, BadOptionIsAUsageError) {
  CommandResult run = velmora("--no-such-option");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--no-such-option"), std::string::npos) << run.err;
}

TEST(VelmoraCommand, MissingBootScriptReportsWhereItLooked) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nSAVEPATH=save\n");
  CommandResult run = velmora("--headless " + game.str());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("起動エラー"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("起動スクリプトの読み込みに失敗しました。"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("起動スクリプトパス: main.iet"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("セーブディレクトリ: " + game.str() + "\\save"), std::string::npos) << run.err;
}

TEST(VelmoraCommand, FindsBootScriptCaseInsensitively) {
  TempFolder game;
  game.write("SYSTEM.INI", "[WINDOWS]\nBOOT=Scripts\\Start\n");
  game.write("scripts/start.iet", "text");
  CommandResult run = velmora("--headless " + game.str());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Scripts\\Start"), std::string::npos) << run.err;
}

TEST(VelmoraCommand, ScreenSaverPreviewEndsAtOnce) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nSCREEN_SAVER=1\nSCREEN_SAVER_TITLE=My saver\n");
  EXPECT_EQ(velmora("--headless " + game.str() + " /p 123").status, 0);
  CommandResult settings = velmora("--headless " + game.str() + " /c:123");
  EXPECT_EQ(settings.status, 0);
  EXPECT_NE(settings.err.find("My saver"), std::string::npos);
}

}  // namespace
