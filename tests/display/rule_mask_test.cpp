// The rule mask's fast form against its table, for every threshold and a
// spread of soft-band widths, on unaligned rows with ragged ends.

#include "display/rule_mask.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RuleMask, EveryRowEqualsTheTable) {
  std::vector<uint8_t> rule(3 * 256 + 37 + 1);
  for (size_t i = 0; i < rule.size(); ++i) rule[i] = static_cast<uint8_t>(i * 7 + i / 256);
  std::vector<uint8_t> out(rule.size());
  int withRamp = 0;
  for (int32_t vague : {0, 1, 2, 3, 5, 7, 32, 64, 100, 127, 200, 255}) {
    for (int32_t threshold = 0; threshold < 256; ++threshold) {
      CRuleMask mask;
      mask.set(threshold, vague);
      withRamp += mask.hasRamp();
      // From the second byte: rows are not aligned.
      mask.apply(rule.data() + 1, out.data() + 1, rule.size() - 1);
      for (size_t i = 1; i < rule.size(); ++i) {
        ASSERT_EQ(out[i], mask.table()[rule[i]]) << "threshold " << threshold << " vague " << vague << " at " << i;
      }
    }
  }
  EXPECT_GT(withRamp, 0);
}

TEST(RuleMask, TheUsualSoftBandsHaveTheFastForm) {
  for (int32_t vague : {8, 16, 32, 64, 128}) {
    for (int32_t threshold = 0; threshold < 256; ++threshold) {
      CRuleMask mask;
      mask.set(threshold, vague);
      EXPECT_TRUE(mask.hasRamp()) << "threshold " << threshold << " vague " << vague;
    }
  }
}

}  // namespace
