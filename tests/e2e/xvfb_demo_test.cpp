// The demo in a real X11 window on a virtual X server (xvfb-run), played
// from start to end with its timeline: the window shows the same pictures
// as the headless run.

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

TEST(XvfbDemo, PlaysInARealWindowAndShowsTheGoldenPictures) {
  if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh installs it)";
  const E2eGame& demo = e2e::gameNamed("demo");
  TempFolder work;
  const std::string program = "xvfb-run -a -s '-screen 0 1920x1080x24' env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
                              std::string(VELMORA_BINARY_DIR) + "/bin/velmora";
  const e2e::Played played = e2e::play(demo, work, program, "");
  EXPECT_NE(played.run.err.find("velmora: window open, client area 1280x720"), std::string::npos) << played.run.err;
  e2e::expectCleanEnd(demo, played.run);
  e2e::expectGoldenPictures(demo, played, fs::path(VELMORA_BINARY_DIR) / "e2e-failures" / "demo-window");
}

}  // namespace
