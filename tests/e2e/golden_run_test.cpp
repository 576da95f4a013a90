// Every game of e2eGames() played headless on the fixed-step clock with its
// input timeline, from start to end: it exits with status 0 through the
// quit path, logs no problem, and each snapshot equals its golden picture
// pixel for pixel. With VELMORA_REFRESH_GOLDENS=1 the snapshots become the
// golden pictures instead (scripts/refresh-goldens.sh).

#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/golden_play.h"

namespace {

namespace fs = std::filesystem;

bool refreshing() {
  const char* value = std::getenv("VELMORA_REFRESH_GOLDENS");
  return value && std::string(value) == "1";
}

class GoldenRun : public testing::TestWithParam<E2eGame> {};

TEST_P(GoldenRun, PlaysToTheEndAndShowsItsGoldenPictures) {
  const E2eGame& game = GetParam();
  TempFolder work;
  const e2e::Played played = e2e::play(game, work, std::string(VELMORA_BINARY_DIR) + "/bin/velmora", "--headless");
  e2e::expectCleanEnd(game, played.run);
  if (!refreshing()) {
    e2e::expectGoldenPictures(game, played, fs::path(VELMORA_BINARY_DIR) / "e2e-failures" / game.name);
    return;
  }
  fs::create_directories(e2e::goldenFolder(game));
  for (int frame : game.snapshots) {
    const fs::path shot = played.shots / e2e::frameFile(frame);
    ASSERT_TRUE(fs::exists(shot)) << "no snapshot of frame " << frame << "\n" << played.run.err;
    fs::copy_file(shot, e2e::goldenFolder(game) / e2e::frameFile(frame), fs::copy_options::overwrite_existing);
  }
}

INSTANTIATE_TEST_SUITE_P(Games, GoldenRun, testing::ValuesIn(e2eGames()),
                         [](const testing::TestParamInfo<E2eGame>& info) { return info.param.name; });

}  // namespace
