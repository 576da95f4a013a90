#include "display/rule_mask.h"

#include <immintrin.h>

#include <algorithm>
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

namespace {

uint8_t rampValue(int32_t hi, int32_t width, uint32_t factor, int32_t r) {
  const uint32_t d = static_cast<uint32_t>(std::clamp(hi - r, 0, width));
  return static_cast<uint8_t>(std::min<uint32_t>(255, ((d << 7) * factor) >> 16));
}

bool haveAvx2() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return have;
}

// Sixteen rule values through the ramp, as 16-bit values.
__attribute__((target("avx2"), always_inline)) inline __m256i rampAvx2(__m128i values, __m256i his, __m256i widths,
                                                                      __m256i factors) {
  __m256i d = _mm256_sub_epi16(his, _mm256_cvtepu8_epi16(values));
  d = _mm256_min_epi16(_mm256_max_epi16(d, _mm256_setzero_si256()), widths);
  return _mm256_mulhi_epu16(_mm256_slli_epi16(d, 7), factors);
}

__attribute__((target("avx2"))) size_t applyRampAvx2(int16_t hi, int16_t width, uint16_t factor, const uint8_t* rule,
                                                      uint8_t* out, size_t count) {
  const __m256i his = _mm256_set1_epi16(hi);
  const __m256i widths = _mm256_set1_epi16(width);
  const __m256i factors = _mm256_set1_epi16(static_cast<int16_t>(factor));
  size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rule + i));
    const __m256i low = rampAvx2(_mm256_castsi256_si128(values), his, widths, factors);
    const __m256i high = rampAvx2(_mm256_extracti128_si256(values, 1), his, widths, factors);
    // The pack works within 128-bit halves: put the quarters back in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
  }
  return i;
}

}  // namespace

void CRuleMask::set(int32_t threshold, int32_t vague) {
  ruleMaskTable(threshold, vague, table_);
  ramp_ = false;
  if (vague < 2 || vague > 255 || threshold < 0 || threshold > 255) return;
  const int32_t hi = threshold + vague;
  const int32_t width = 2 * vague;
  const long nearest = std::lround(256.0 / width * 512.0);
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
  if (ramp_ && haveAvx2()) done = applyRampAvx2(hi_, width_, factor_, rule, out, count);
  applyRuleMask(table_, rule + done, out + done, count - done);
}
