// The fixture game games/fixtures/event_menu played from its own input
// timeline (walk.txt): its log shows each handler that ran, its snapshots
// each picture that the handlers changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/png_decode.h"
#include "support/run_velmora.h"
#include "support/temp_folder.h"

namespace {

std::filesystem::path gameFolder() {
  return std::filesystem::path(VELMORA_SOURCE_DIR) / "games" / "fixtures" / "event_menu";
}

bool is(const DecodedPng& image, int x, int y, uint32_t colour) { return isNearColour(image, x, y, colour); }

TEST(EventMenu, WalkThroughTheMenu) {
  TempFolder shots;
  const int frames[] = {15, 25, 35, 45, 65, 85, 95};
  std::string arguments = "--headless --fixed-step --frames 100 --input " + (gameFolder() / "walk.txt").string();
  for (int frame : frames) arguments += " --snapshot " + std::to_string(frame) + ":" + shots.str() + "/" + std::to_string(frame) + ".png";
  const VelmoraRun run = runVelmora(arguments + " " + gameFolder().string());
  ASSERT_EQ(run.status, 0) << run.err;
  std::map<int, DecodedPng> shot;
  for (int frame : frames) {
    shot[frame] = decodePng(shots.path() / (std::to_string(frame) + ".png"));
    ASSERT_FALSE(shot[frame].failed) << frame << "\n" << run.err;
  }

  // The handlers, in the order the walk raises them (lines of main.iet).
  const std::string order[] = {
      "main.iet(36): lyprop id=\"30\" visible=\"1\"",  // Start rollover
      "main.iet(50): lyprop id=\"31\" visible=\"1\"",  // Load rollover
      "main.iet(40): lyprop id=\"30\" visible=\"0\"",  // Start rollout
      "main.iet(58): lyc color=\"00FF00\"",            // Load click
      "main.iet(54): lyprop id=\"31\" visible=\"0\"",  // Load rollout
      "main.iet(44): lyc color=\"FFFFFF\"",            // Start click
      "main.iet(67): return",                          // knob grabbed
      "main.iet(69): return",                          // knob dropped
      "main.iet(72): lyc file=\"images/bye.png\"",     // Q
  };
  size_t at = 0;
  for (const std::string& line : order) {
    const size_t found = run.err.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << run.err;
    at = found + line.size();
  }
  EXPECT_FALSE(run.logged("main.iet(64): exit")) << "the disabled Quit button ran its handler";

  constexpr uint32_t kBackground = 0x182838, kHover = 0xE6B428, kStart = 0x2878C8, kLoad = 0x28A064;
  EXPECT_TRUE(is(shot[15], 105, 75, kHover));  // Start lit
  EXPECT_TRUE(is(shot[15], 105, 125, kLoad));
  EXPECT_TRUE(is(shot[25], 105, 75, kStart));  // the light moved to Load
  EXPECT_TRUE(is(shot[25], 105, 125, kHover));
  EXPECT_TRUE(is(shot[35], 25, 25, 0x00FF00u));  // Load's mark
  EXPECT_TRUE(is(shot[45], 25, 25, 0x00FF00u));  // Quit did nothing
  EXPECT_TRUE(is(shot[65], 25, 25, 0xFFFFFFu));  // Start's mark
  EXPECT_TRUE(is(shot[65], 105, 75, kHover));
  EXPECT_TRUE(is(shot[65], 105, 125, kLoad));
  EXPECT_TRUE(is(shot[65], 100, 60, kBackground));  // a transparent corner
  // The knob's centre went from (31.5, 211.5) to (101.5, 181.5).
  EXPECT_TRUE(is(shot[65], 31, 211, 0xDC3C3Cu));
  EXPECT_TRUE(is(shot[85], 31, 211, kBackground));
  EXPECT_TRUE(is(shot[85], 101, 181, 0xDC3C3Cu));
  EXPECT_TRUE(is(shot[95], 160, 120, 0x141414u));  // left the menu
}

}  // namespace
