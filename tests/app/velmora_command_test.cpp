// Runs the velmora executable as a user would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "support/run_velmora.h"

namespace {

VelmoraRun velmora(const std::string& arguments) { return runVelmora(arguments); }

TEST(VelmoraCommand, VersionAndHelp) {
  VelmoraRun version = velmora("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("velmora ", 0), 0u) << version.out;
  VelmoraRun help = velmora("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: velmora"), std::string::npos);
}

TEST(VelmoraCommand, BadOptionIsAUsageError) {
  VelmoraRun run = velmora("--no-such-option");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--no-such-option"), std::string::npos) << run.err;
}

TEST(VelmoraCommand, MissingGameFolderIsAUsageErrorNamingIt) {
  // Only the engine's own letters are engine options: a missing folder,
  // absolute or a single component, is reported as such.
  for (const std::string folder : {"/nonexistent-velmora/gmae", "/gmae-velmora", "-gmae"}) {
    VelmoraRun run = velmora("--headless " + folder);
    EXPECT_EQ(run.status, 2) << folder;
    EXPECT_NE(run.err.find("game folder '" + folder + "' does not exist"), std::string::npos) << run.err;
  }
}

TEST(VelmoraCommand, MissingBootScriptReportsWhereItLooked) {
  // The paths are written as the system writes them, with '/'.
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nSAVEPATH=save\\data\nBOOT=scripts\\start.iet\n");
  game.write("root.pfs", "not an archive");
  // Without the save folder the tests give every run.
  VelmoraRun run = runProgram("VELMORA_SAVE_FOLDER= " + std::string(VELMORA_BINARY_DIR) + "/bin/velmora", "--headless " + game.str());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("起動エラー"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("起動スクリプトの読み込みに失敗しました。"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("パックファイルパス: " + game.str() + "/root.pfs <NG>"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("ホームディレクトリ: " + game.str() + "\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("セーブディレクトリ: " + game.str() + "/save/data\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("起動スクリプトパス: scripts/start.iet\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\\'), std::string::npos) << run.err;
}

TEST(VelmoraCommand, FindsBootScriptCaseInsensitively) {
  TempFolder game;
  game.write("SYSTEM.INI", "[WINDOWS]\nBOOT=Scripts\\Start\n");
  game.write("scripts/start.iet", "text");
  VelmoraRun run = velmora("--headless --frames 1 " + game.str());
  EXPECT_EQ(run.status, 0) << run.err;
  std::filesystem::remove(game.path() / "scripts" / "start.iet");
  EXPECT_EQ(velmora("--headless --frames 1 " + game.str()).status, 1);
}

TEST(VelmoraCommand, ScreenSaverPreviewEndsAtOnce) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nSCREEN_SAVER=1\nSCREEN_SAVER_TITLE=My saver\n");
  EXPECT_EQ(velmora("--headless " + game.str() + " /p 123").status, 0);
  VelmoraRun settings = velmora("--headless " + game.str() + " /c:123");
  EXPECT_EQ(settings.status, 0);
  EXPECT_NE(settings.err.find("My saver"), std::string::npos);
}

}  // namespace

namespace {

TEST(VelmoraCommand, HeadlessRunnerQuitsAfterFramesThroughTheQuitPath) {
  TempFolder game;
  game.write("main.iet", "[stop]\n");
  VelmoraRun run = velmora("--headless --fixed-step --frames 120 --verbose " + game.str());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("120 frames run, quitting"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("quit after 120 frames"), std::string::npos) << run.err;
}

TEST(VelmoraCommand, LibrariesTheGameHasNotUsedYetAreNotLoaded) {
  // The dynamic linker names every library it loads; the demo's first
  // frames need no JPEG, Vorbis, digest or font outlines.
  const VelmoraRun run = runProgram("LD_DEBUG=files " + std::string(VELMORA_BINARY_DIR) + "/bin/velmora",
                                    "--headless --frames 2 " + std::string(VELMORA_SOURCE_DIR) + "/games/demo");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(run.logged("libSDL2")) << "LD_DEBUG did not report the libraries";
  for (const char* library : {"libjpeg", "libvorbisfile", "libcrypto", "libfreetype", "libfontconfig"})
    EXPECT_FALSE(run.logged(library)) << library;
}

TEST(VelmoraCommand, ALibraryThatCannotBeLoadedIsNamedOnceAndTheGamePlaysOn) {
  // The demo's pages need font outlines, and the library for them is
  // broken: one line says what is lost and why, and the game runs on.
  TempFolder libraries;
  libraries.write("libfreetype.so.6", "");
  const std::string source = VELMORA_SOURCE_DIR;
  const VelmoraRun run =
      runProgram("LD_LIBRARY_PATH=" + libraries.str() + " " + VELMORA_BINARY_DIR + "/bin/velmora",
                 "--headless --fixed-step --frames 500 --input " + source + "/tests/e2e/timelines/demo.txt " + source +
                     "/games/demo");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.count("cannot be used without"), 1u) << run.err;
  EXPECT_TRUE(run.logged("libfreetype.so.6: file too short")) << run.err;
}

TEST(VelmoraCommand, BadRunnerValuesNameTheOption) {
  TempFolder game;
  game.write("main.iet", "text");
  for (const char* arguments : {"--frames x", "--frames 0", "--frames", "--snapshot 5", "--snapshot x:a.png",
                                "--input", "--headless=1"}) {
    VelmoraRun run = velmora(std::string(arguments) + " " + game.str());
    EXPECT_EQ(run.status, 2) << arguments;
    const std::string option = std::string(arguments).substr(0, std::string(arguments).find_first_of(" ="));
    EXPECT_NE(run.err.find(option), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
}

TEST(VelmoraCommand, BadTimelineIsAUsageErrorWithItsLine) {
  TempFolder game;
  game.write("main.iet", "text");
  game.write("input.txt", "1 key 13 down\n2 press 13\n");
  VelmoraRun run = velmora("--headless --input " + game.str() + "/input.txt " + game.str());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("input.txt:2: unknown event 'press'"), std::string::npos) << run.err;
  EXPECT_EQ(velmora("--headless --input " + game.str() + "/none.txt " + game.str()).status, 2);
}

// A real X11 window on a virtual display: it opens at the configured size
// and closes through the quit path.
TEST(VelmoraCommand, RealWindowUnderXvfb) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=640\nHEIGHT=480\n");
  game.write("main.iet", "[stop]\n");
  const std::string command = std::string("env -u SDL_VIDEODRIVER VELMORA_NO_MESSAGE_BOXES=1 xvfb-run -a -s '-screen 0 1280x1024x24' ") +
                              VELMORA_BINARY_DIR + "/bin/velmora --frames 30 --verbose " + game.str() + " 2>" +
                              game.str() + "/err >/dev/null";
  const int raw = std::system(command.c_str());
  std::ostringstream err;
  err << std::ifstream(game.str() + "/err").rdbuf();
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << err.str();
  EXPECT_NE(err.str().find("client area 640x480"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("quit after 30 frames"), std::string::npos) << err.str();
}

// The display start of an ordinary user leaves libX11's parsed Compose
// table in the user's cache, so that later starts map it instead of
// parsing it, and leaves a folder the user chose for it to libX11. Run as
// `nobody` when the tests run as root (libX11 keeps no table for root), on
// a virtual server that lets any local client in.
TEST(VelmoraCommand, AnOrdinaryUsersWindowKeepsTheParsedComposeTable) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  std::string asUser;
  if (std::system("test \"$(id -u)\" -eq 0") == 0) {
    if (std::system("command -v setpriv >/dev/null 2>&1 && id nobody >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "running as root without setpriv or a user nobody";
    asUser = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
  }
  namespace fs = std::filesystem;
  // The program and a small game, copied where the other user can reach
  // them (the build may sit in a folder only its owner enters).
  TempFolder home;
  home.write("system.ini", "[WINDOWS]\nWIDTH=320\nHEIGHT=240\n");
  home.write("main.iet", "[stop]\n");
  fs::copy_file(fs::path(VELMORA_BINARY_DIR) / "bin" / "velmora", home.path() / "velmora");
  const std::string own = "chown -R nobody:nogroup " + home.str() + " 2>/dev/null; ";
  if (std::system((own + asUser + "test -x " + home.str() + "/velmora").c_str()) != 0)
    GTEST_SKIP() << "nobody cannot reach " << home.str();
  const auto run = [&](const std::string& environment) {
    const std::string command = own + "env -u SDL_VIDEODRIVER -u XCOMPOSECACHE -u XDG_CACHE_HOME HOME=" + home.str() +
                                " LANG=C.UTF-8 SDL_AUDIODRIVER=dummy VELMORA_NO_MESSAGE_BOXES=1 " + environment +
                                " xvfb-run -a -s '-screen 0 1280x1024x24 -ac' " + asUser + home.str() +
                                "/velmora --frames 1 " + home.str() + " >/dev/null 2>" + home.str() + "/err";
    const int raw = std::system(command.c_str());
    return std::pair(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurpFile(home.str() + "/err"));
  };
  const auto tables = [](const fs::path& folder) {
    std::error_code error;
    auto entries = fs::directory_iterator(folder, error);
    return error ? 0 : static_cast<int>(std::distance(entries, fs::directory_iterator()));
  };
  const fs::path ours = home.path() / ".cache" / "velmora" / "compose";
  const fs::path chosen = home.path() / "chosen";
  fs::create_directory(chosen);
  const auto [chosenStatus, chosenErr] = run("XCOMPOSECACHE=" + chosen.string());
  ASSERT_EQ(chosenStatus, 0) << chosenErr;
  EXPECT_FALSE(fs::exists(ours));
  EXPECT_EQ(tables(chosen), 1);

  const auto [status, err] = run("");
  ASSERT_EQ(status, 0) << err;
  ASSERT_TRUE(fs::is_directory(ours));
  EXPECT_EQ(fs::status(ours).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(tables(ours), 1);
}

}  // namespace
