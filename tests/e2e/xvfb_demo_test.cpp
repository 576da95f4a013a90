// The demo and the settings fixture in a real X11 window on a virtual X
// server (xvfb-run), played from start to end with their timelines: the
// window shows the same pictures as the headless run. And an edit field
// that takes keys typed into the window by the X server.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "e2e/golden_play.h"

namespace {

namespace fs = std::filesystem;

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && fs::exists(fs::path(folder) / program)) return true;
  return false;
}

// Plays the game of the e2e table in a window of the virtual server's
// 1920 x 1080 screen, which must open at the client size given.
void playsInAWindow(const char* name, const char* clientArea) {
  const E2eGame& game = e2e::gameNamed(name);
  TempFolder work;
  const std::string program = "xvfb-run -a -s '-screen 0 1920x1080x24' env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
                              std::string(VELMORA_BINARY_DIR) + "/bin/velmora";
  const e2e::Played played = e2e::play(game, work, program, "");
  EXPECT_NE(played.run.err.find(std::string("velmora: window open, client area ") + clientArea), std::string::npos)
      << played.run.err;
  e2e::expectCleanEnd(game, played.run);
  e2e::expectGoldenPictures(game, played, fs::path(VELMORA_BINARY_DIR) / "e2e-failures" / (game.name + "-window"));
}

TEST(XvfbDemo, PlaysInARealWindowAndShowsTheGoldenPictures) {
  if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh installs it)";
  playsInAWindow("demo", "1280x720");
}

TEST(XvfbSettings, PlaysInARealWindowAndShowsTheGoldenPictures) {
  if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh installs it)";
  playsInAWindow("settings", "320x240");
}

TEST(XvfbField, TakesTheKeysTypedIntoTheWindow) {
  if (!onPath("xvfb-run") || !onPath("xdotool")) {
    GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
  }
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=320\nHEIGHT=120\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n");
  game.write("main.iet",
             "[lua]\nfunction show(lua, p) lua:debug(p.what .. \"=\" .. lua:var(p.what)) end\n[/lua]\n"
             "[caption data=velmora-field-test]\n[lyc id=0 color=203040 width=320 height=120]\n[flip]\n"
             "[ime type=field left=10 top=40 width=300 height=30 varname=f.name]\n"
             "[calllua function=show what=f.name]\n[exit]\n");
  // The field waits a second before Enter may end it; the frame limit is
  // only a guard.
  game.write("type.sh", "\"$1\" --frames 3000 \"$2\" &\n"
                        "engine=$!\n"
                        "xdotool search --sync --name velmora-field-test windowfocus --sync\n"
                        "sleep 0.3\n"
                        "xdotool type --delay 30 'Ren ab'\n"
                        "xdotool key BackSpace\n"
                        "sleep 1.2\n"
                        "xdotool key Return\n"
                        "wait $engine\n");
  const VelmoraRun run = runProgram("timeout 60 xvfb-run -a -s '-screen 0 1280x1024x24' env SDL_VIDEODRIVER=x11 "
                                    "SDL_AUDIODRIVER=dummy sh " + game.str() + "/type.sh",
                                    std::string(VELMORA_BINARY_DIR) + "/bin/velmora " + game.str());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Lua: f.name=Ren a\n"), std::string::npos) << run.err;
}

}  // namespace
