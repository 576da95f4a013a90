// velmora-check, the program, finds nothing wrong with the demo game.

#include <gtest/gtest.h>

#include <sstream>

#include "e2e/e2e_games.h"
#include "support/run_velmora.h"

namespace {

TEST(DemoCheck, VelmoraCheckFindsNoProblemInTheDemo) {
  const VelmoraRun run = runProgram(std::string(VELMORA_BINARY_DIR) + "/bin/velmora-check",
                                    std::string(VELMORA_SOURCE_DIR) + "/games/demo");
  EXPECT_TRUE(run.err.empty()) << run.err;
  std::istringstream lines(run.out);
  bool onlyCommandsStillToCome = true;
  for (std::string line; std::getline(lines, line);) {
    if (reportsCommandStillToCome(line)) continue;
    onlyCommandsStillToCome = false;
    ADD_FAILURE() << line;
  }
  // Status 1 is right only while commands are still to come.
  if (run.out.empty()) {
    EXPECT_EQ(run.status, 0);
  } else {
    EXPECT_TRUE(onlyCommandsStillToCome);
    EXPECT_EQ(run.status, 1);
  }
}

}  // namespace
