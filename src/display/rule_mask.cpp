#include "display/rule_mask.h"

#include <cmath>

void ruleMaskTable(int32_t threshold, int32_t vague, uint8_t table[256]) {
  const int32_t lo = threshold - vague;
  const int32_t hi = threshold + vague;
  const float k = 256.0f / static_cast<float>(2 * vague);
  for (int32_t r = 0; r < 256; ++r) {
    if (r <= lo) {
      table[r] = 255;
    } else if (r >= hi) {
      table[r] = 0;
    } else {
      table[r] = static_cast<uint8_t>(static_cast<int32_t>(std::floor(static_cast<float>(hi - r) * k)));
    }
  }
}

void applyRuleMask(const uint8_t table[256], const uint8_t* rule, uint8_t* out, size_t count) {
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    out[i] = table[rule[i]];
    out[i + 1] = table[rule[i + 1]];
    out[i + 2] = table[rule[i + 2]];
    out[i + 3] = table[rule[i + 3]];
  }
  for (; i < count; ++i) out[i] = table[rule[i]];
}
