/*
 * Works out one blended 32-bit pixel from the same format, mode, opacity and key arguments the
 * production routines receive. blend() first settles the cases that return a pixel unchanged, then
 * takes one of three paths. Target 1 mixes colour only and passes the target's fourth byte
 * through; an opaque draw onto target 2 with no source alpha in play ends at alpha 255; any other
 * draw onto target 2 divides by the resulting alpha. No state is kept between calls.
 */
#pragma once
// The blend formulas written out once more, straight from the engine's
// compositing tables and independently of src/render, one pixel at a time:
// the yardstick for the production routines.

#include <algorithm>
#include <cstdint>

namespace blend_reference {

inline int channel(uint32_t pixel, int c) { return static_cast<int>((pixel >> (8 * c)) & 255); }
inline int min255(int x) { return std::min(x, 255); }

// The target pixel after drawing source pixel sp over target pixel dp.
inline uint32_t blend(int target, int mode, int source, int a, uint32_t key, uint32_t sp, uint32_t dp) {
  const int sa = channel(sp, 3);
  const int da = channel(dp, 3);
  const bool opaque = a == 255;
  // Tested ahead of every path, so a match keeps all four target bytes whatever the source's high
  // byte holds.
  if (mode == 3 && (sp & 0xFFFFFF) == key) return dp;
  int out[4] = {channel(dp, 0), channel(dp, 1), channel(dp, 2), channel(dp, 3)};
  if (target == 1) {
    if (mode == 0 && source == 1 && opaque) return sp;
    // Multiply depends on this exit: with sa = 0 its formula would still give D * 255 >> 8,
    // turning 128 into 127.
    if (source == 2 && mode != 3 && sa == 0) return dp;
    for (int c = 0; c < 3; ++c) {
      const int S = channel(sp, c);
      const int D = channel(dp, c);
      int r = D;
      if (mode == 0) {
        // S - D may be negative, where >> rounds down but / 256 rounds towards zero: D = 1, S = 0,
        // a = 128 gives -128 >> 8 = -1, hence 0 and not 1.
        if (source == 1)
          r = D + (a * (S - D) >> 8);
        else if (opaque)
          r = D + ((S - D) * sa >> 8);
        else
          r = D + ((a * (S - D) >> 8) * sa >> 8);
      } else if (mode == 1) {
        if (source == 1)
          r = opaque ? min255(D + S) : min255(D + (a * S >> 8));
        else
          r = opaque ? min255(D + S * sa / 256) : min255(D + ((a * S >> 8) * sa >> 8));
      } else if (mode == 2) {
        if (source == 1)
          r = opaque ? D * S >> 8 : D * (255 - (a * (255 - S) >> 8)) >> 8;
        else
          r = opaque ? D * (255 - ((255 - S) * sa >> 8)) >> 8 : D * (255 - ((a * (255 - S) >> 8) * sa >> 8)) >> 8;
      } else if (mode == 4) {
        if (source == 1 && opaque) {
          r = min255(D + S - S * D / 256);
        } else if (source == 1) {
          const int t = a * S >> 8;
          r = min255(D + t - (t * D >> 8));
        } else if (opaque) {
          const int t = S * sa / 256;
          r = min255(D + t - t * D / 256);
        } else {
          const int t = (a * S >> 8) * sa >> 8;
          r = min255(D + t - (t * D >> 8));
        }
      } else {
        r = opaque ? S : D + (a * (S - D) >> 8);
      }
      out[c] = r;
    }
  } else if (opaque && (source == 1 || mode == 3)) {
    for (int c = 0; c < 3; ++c) {
      const int S = channel(sp, c);
      const int D = channel(dp, c);
      if (mode == 0 || mode == 3)
        out[c] = S;
      else if (mode == 1)
        out[c] = (min255(D + S) * da >> 8) + (S * (255 - da) >> 8);
      else if (mode == 2)
        out[c] = (D * da / 256) * S / 256 + (S * (255 - da) >> 8);
      else
        out[c] = (min255(D + S - S * D / 256) * da >> 8) + (S * (255 - da) >> 8);
    }
    out[3] = 255;
  } else {
    int s = a;
    if (source == 2 && mode != 3) s = opaque ? sa : a * sa >> 8;
    // Beyond here ao >= s >= 1, so k cannot be zero.
    if (s == 0) return dp;
    const int ao = (da * (255 - s) >> 8) + s;
    const float k = static_cast<float>(ao) / 255.0f;
    for (int c = 0; c < 3; ++c) {
      const int S = channel(sp, c);
      const int D = channel(dp, c);
      int n = 0;
      if (mode == 0 || mode == 3) {
        n = opaque ? ((255 - s) * (D * da / 256) >> 8) + S * s / 256 : (D * da / 256 * (255 - s) >> 8) + (s * S >> 8);
      } else if (mode == 1) {
        n = ((min255(D + S) * da >> 8) * s >> 8) + ((255 - s) * (D * da >> 8) >> 8) + ((S * s / 256) * (255 - da) >> 8);
      } else if (mode == 2) {
        const int d = D * da >> 8;
        const int t = S * s >> 8;
        n = d * t / 256 + ((255 - s) * d >> 8) + ((255 - da) * t >> 8);
      } else {
        const int d = D * da >> 8;
        const int t = S * s / 256;
        n = d + (t * (255 - d) >> 8);
      }
      // n is weighted by alpha and k undoes that: S = 200, s = 128, da = 0 in opaque mode 0 gives
      // n = 100, ao = 128 and a result of 199.
      out[c] = min255(static_cast<int>(static_cast<float>(n) / k));
    }
    out[3] = ao;
  }
  return static_cast<uint32_t>(out[0]) | static_cast<uint32_t>(out[1]) << 8 | static_cast<uint32_t>(out[2]) << 16 |
         static_cast<uint32_t>(out[3]) << 24;
}

}  // namespace blend_reference
