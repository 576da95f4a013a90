/*
 * Turns a transition's threshold and soft band into a 256-entry table and sends rule bytes through
 * it. CRuleMask::set fills the table, then looks for an integer multiplier that reproduces it
 * entry for entry. CRuleMask::apply uses that multiplier on blocks of 32 bytes where it can and
 * the table for the rest, so both paths give the same bytes.
 */
#include "display/rule_mask.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "render/cpu_features.h"

void ruleMaskTable(int32_t threshold, int32_t vague, uint8_t table[256]) {
  // Wide enough for any threshold and band a script can give.
  const int64_t lo = static_cast<int64_t>(threshold) - vague;
  const int64_t hi = static_cast<int64_t>(threshold) + vague;
  // Infinite for vague 0, but lo equals hi then, so the first two cases take every r and k goes
  // unused. With threshold 100 and vague 64, k is 2 and r = 100 gives (164 - 100) * 2 = 128.
  const float k = 256.0f / (2.0f * static_cast<float>(vague));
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

namespace {

uint8_t rampValue(int32_t hi, int32_t width, uint32_t factor, int32_t r) {
  const uint32_t d = static_cast<uint32_t>(std::clamp(hi - r, 0, width));
  return static_cast<uint8_t>(std::min<uint32_t>(255, ((d << 7) * factor) >> 16));
}

// Sixteen rule values, widened to 16 bits, through the ramp: the saturating
// subtraction clamps at 0, the minimum at the band's width.
__attribute__((target("avx2"), always_inline)) inline __m256i rampAvx2(__m256i values, __m256i his, __m256i widths,
                                                                      __m256i factors) {
  const __m256i d = _mm256_min_epu16(_mm256_subs_epu16(his, values), widths);
  return _mm256_mulhi_epu16(_mm256_slli_epi16(d, 7), factors);
}

__attribute__((target("avx2"))) size_t applyRampAvx2(int16_t hi, int16_t width, uint16_t factor, const uint8_t* rule,
                                                      uint8_t* out, size_t count) {
  const __m256i his = _mm256_set1_epi16(hi);
  const __m256i widths = _mm256_set1_epi16(width);
  // The cast keeps the bits: 32768, the factor for vague 2, turns negative here, but the multiply
  // reads it as unsigned.
  const __m256i factors = _mm256_set1_epi16(static_cast<int16_t>(factor));
  const __m256i zero = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rule + i));
    // Widening and packing both work within 128-bit halves, so the order
    // comes back as it was.
    const __m256i low = rampAvx2(_mm256_unpacklo_epi8(values, zero), his, widths, factors);
    const __m256i high = rampAvx2(_mm256_unpackhi_epi8(values, zero), his, widths, factors);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(low, high));
  }
  return i;
}

}  // namespace

void CRuleMask::set(int32_t threshold, int32_t vague) {
  ruleMaskTable(threshold, vague, table_);
  ramp_ = false;
  // The band limits keep the ramp within 16 bits: vague 1 would need the factor 65536, and vague
  // 256 would make d << 7 reach 65536.
  if (vague < 2 || vague > 255 || threshold < 0 || threshold > 255) return;
  const int32_t hi = threshold + vague;
  const int32_t width = 2 * vague;
  const long nearest = std::lround(256.0 / width * 512.0);
  // Rounding down can leave an entry just short of its whole number: for vague 3 the nearest
  // factor, 21845, turns d = 3 into 127 where the table has 128, so 21846 is taken.
  for (const long factor : {nearest, nearest - 1, nearest + 1}) {
    if (factor < 1 || factor > 65535) continue;
    bool exact = true;
    for (int32_t r = 0; r < 256 && exact; ++r) {
      exact = rampValue(hi, width, static_cast<uint32_t>(factor), r) == table_[r];
    }
    if (!exact) continue;
    ramp_ = true;
    hi_ = static_cast<int16_t>(hi);
    width_ = static_cast<int16_t>(width);
    factor_ = static_cast<uint16_t>(factor);
    return;
  }
}

void CRuleMask::apply(const uint8_t* rule, uint8_t* out, size_t count) const {
  size_t done = 0;
  if (ramp_ && cpuHasAvx2()) done = applyRampAvx2(hi_, width_, factor_, rule, out, count);
  // Finishes what the blocks left: of 70 bytes they do 64 and the table 6.
  applyRuleMask(table_, rule + done, out + done, count - done);
}
