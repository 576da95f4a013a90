// velmora-check, the program, finds nothing wrong with the demo game.

#include <gtest/gtest.h>

#include "support/run_velmora.h"

namespace {

TEST(DemoCheck, VelmoraCheckFindsNoProblemInTheDemo) {
  const VelmoraRun run = runProgram(std::string(VELMORA_BINARY_DIR) + "/bin/velmora-check",
                                    std::string(VELMORA_SOURCE_DIR) + "/games/demo");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.empty()) << run.err;
}

}  // namespace
