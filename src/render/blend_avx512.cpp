// The normal-mode routines of a source with alpha onto an opaque target,
// the ones most layers use, sixteen pixels at a time with AVX-512BW. (The
// opaque-source forms measured no faster than their AVX2 ones, which stay
// chosen.) Only these functions carry the AVX-512 target; they are handed
// out only when the processor (and the system) reports AVX-512F and
// AVX-512BW, and the AVX2 forms serve everywhere else.
//
// The arithmetic is blend_kernels.h's lerp, d + floor((s - d) * w / 256),
// on the pixels in place: blue and red sit in the low bytes of each pixel's
// two 16-bit lanes, green and the fourth byte in the high bytes. The low
// bytes take the signed high product (2 (s - d)) * (w * 128). For one
// weight the high bytes take the equal sum d * 256 + s * w - d * w, whose
// products are the unsigned high products (x * 256) * (w * 256) of the
// bytes where they stand; the sum stays within 0..65280, so its high byte
// is the result and needs no shift back. For two weights in a row (a
// translucent layer with alpha) the high bytes are shifted down and take
// the low bytes' form, which needs half the products. The fourth byte
// weighs 0 and keeps the target's. The last pixels of a row take the same
// step under a mask.

#include "render/blend_kernels.h"
#include "render/cpu_features.h"
#include "render/surface.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <cstdint>

#define VELMORA_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace {

// The fourth byte of each of the sixteen pixels.
constexpr __mmask64 kFourthBytes = 0x8888888888888888ull;

// The lane weights of one weight w (0-255) per pixel.
struct CLaneWeights {
  __m512i low;   // w * 128 in both 16-bit lanes of the pixel
  __m512i high;  // w * 256 in the lane of green, 0 in the lane of the fourth byte
};

// The weights of each pixel's alpha byte, which one byte shuffle copies to
// the high byte of both lanes (halved for the low bytes' form) or of
// green's lane only.
VELMORA_AVX512 inline CLaneWeights alphaWeights(__m512i sp) {
  const __m512i both = _mm512_shuffle_epi8(
      sp, _mm512_set4_epi32(static_cast<int>(0x0F800F80), static_cast<int>(0x0B800B80), static_cast<int>(0x07800780),
                            static_cast<int>(0x03800380)));
  const __m512i green = _mm512_shuffle_epi8(
      sp, _mm512_set4_epi32(static_cast<int>(0x80800F80), static_cast<int>(0x80800B80), static_cast<int>(0x80800780),
                            static_cast<int>(0x80800380)));
  return {_mm512_srli_epi16(both, 1), green};
}

// The low bytes' floor((s - d) * w / 256), signed, from s - d.
VELMORA_AVX512 inline __m512i scaleLow(__m512i diffLow, __m512i w) {
  return _mm512_mulhi_epi16(_mm512_add_epi16(diffLow, diffLow), w);
}

// The low bytes' d + floor((s - d) * w / 256) in the low bytes, high bytes 0.
VELMORA_AVX512 inline __m512i lerpLow(__m512i dLow, __m512i diffLow, __m512i w) {
  return _mm512_add_epi16(dLow, scaleLow(diffLow, w));
}

// The high bytes' d * 256 + (s - d) * w, from the bytes where they stand
// (low bytes 0): its high byte is d + floor((s - d) * w / 256).
VELMORA_AVX512 inline __m512i lerpHigh(__m512i sHigh, __m512i dHigh, __m512i w) {
  return _mm512_add_epi16(dHigh, _mm512_sub_epi16(_mm512_mulhi_epu16(sHigh, w), _mm512_mulhi_epu16(dHigh, w)));
}

// The high bytes of high with the low bytes of low.
VELMORA_AVX512 inline __m512i joinBytes(__m512i high, __m512i low) {
  // (high & 0xFF00) | low
  return _mm512_ternarylogic_epi32(high, _mm512_set1_epi16(static_cast<short>(0xFF00)), low, 0xEA);
}

VELMORA_AVX512 inline __m512i lowBytesOf(__m512i pixels) { return _mm512_and_si512(pixels, _mm512_set1_epi16(0x00FF)); }

VELMORA_AVX512 inline __m512i highBytesOf(__m512i pixels) {
  return _mm512_and_si512(pixels, _mm512_set1_epi16(static_cast<short>(0xFF00)));
}

// d + floor((s - d) * w / 256) for the three colour bytes of each pixel; the
// fourth byte is the target's.
VELMORA_AVX512 inline __m512i lerpPixels(__m512i sp, __m512i dp, const CLaneWeights& w) {
  const __m512i dLow = lowBytesOf(dp);
  return joinBytes(lerpHigh(highBytesOf(sp), highBytesOf(dp), w.high),
                   lerpLow(dLow, _mm512_sub_epi16(lowBytesOf(sp), dLow), w.low));
}

// d + floor(floor((s - d) * a / 256) * w / 256) for the three colour bytes
// of each pixel, the fourth byte the target's: the difference scaled twice
// without forming the pixels in between. aBoth is a * 128 in both lanes of
// a pixel, aGreen a * 128 in green's lane and 0 in the fourth byte's.
VELMORA_AVX512 inline __m512i lerpPixelsTwice(__m512i sp, __m512i dp, __m512i aBoth, __m512i aGreen,
                                              const CLaneWeights& w) {
  const __m512i dLow = lowBytesOf(dp);
  const __m512i low = lerpLow(dLow, scaleLow(_mm512_sub_epi16(lowBytesOf(sp), dLow), aBoth), w.low);
  const __m512i dHigh = _mm512_srli_epi16(dp, 8);
  const __m512i high = lerpLow(dHigh, scaleLow(_mm512_sub_epi16(_mm512_srli_epi16(sp, 8), dHigh), aGreen), w.low);
  return _mm512_or_si512(_mm512_slli_epi16(high, 8), low);
}

// The colour bytes of the source with the target's fourth byte.
VELMORA_AVX512 inline __m512i colourOf(__m512i sp, __m512i dp) { return _mm512_mask_blend_epi8(kFourthBytes, sp, dp); }

// A source with alpha in the normal mode. Sixteen fully transparent source
// pixels leave the target untouched.
template <bool Opaque>
struct CAlphaNormal {
  __m512i opacityBoth, opacityGreen;

  VELMORA_AVX512 CAlphaNormal(int a, uint32_t)
      : opacityBoth(_mm512_set1_epi16(static_cast<short>(a * 128))), opacityGreen(_mm512_set1_epi32(a * 128)) {}

  VELMORA_AVX512 bool skips(__m512i sp) const {
    return _mm512_test_epi32_mask(sp, _mm512_set1_epi32(static_cast<int>(0xFF000000u))) == 0;
  }

  VELMORA_AVX512 __m512i operator()(__m512i sp, __m512i dp) const {
    if constexpr (Opaque) {
      // Sixteen fully opaque source pixels: d + ((s - d) * 255 >> 8) is s
      // less one where s > d, byte by byte.
      const __m512i alphaBytes = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
      if (_mm512_cmpeq_epi32_mask(_mm512_and_si512(sp, alphaBytes), alphaBytes) == 0xFFFF) {
        const __m512i colour = colourOf(sp, dp);
        const __mmask64 above = _mm512_cmpgt_epu8_mask(sp, dp) & ~kFourthBytes;
        return _mm512_mask_sub_epi8(colour, above, colour, _mm512_set1_epi8(1));
      }
      return lerpPixels(sp, dp, alphaWeights(sp));
    } else {
      return lerpPixelsTwice(sp, dp, opacityBoth, opacityGreen, alphaWeights(sp));
    }
  }
};

// Walks the rows sixteen pixels at a time, the rest of each row under a mask.
template <class TStep>
VELMORA_AVX512 void blendRows(ISurface& target, const ISurface& source, const CBlendArea& area, int opacity,
                              uint32_t key) {
  if (!haveBlendablePixels(target, source)) return;
  const TStep step(opacity, key);
  target.lock();
  const int width = area.width;
  for (int y = 0; y < area.height; ++y) {
    uint8_t* d = target.getRow(area.targetY + y) + static_cast<std::ptrdiff_t>(area.targetX) * 4;
    const uint8_t* s = source.getRow(area.sourceY + y) + static_cast<std::ptrdiff_t>(area.sourceX) * 4;
    int x = 0;
    for (; x + 16 <= width; x += 16) {
      const __m512i sp = _mm512_loadu_si512(s + x * 4);
      if (step.skips(sp)) continue;
      _mm512_storeu_si512(d + x * 4, step(sp, _mm512_loadu_si512(d + x * 4)));
    }
    if (x < width) {
      const __mmask16 rest = static_cast<__mmask16>((1u << (width - x)) - 1);
      const __m512i sp = _mm512_maskz_loadu_epi32(rest, s + x * 4);
      if (step.skips(sp)) continue;
      _mm512_mask_storeu_epi32(d + x * 4, rest, step(sp, _mm512_maskz_loadu_epi32(rest, d + x * 4)));
    }
  }
  target.unlock();
}

}  // namespace

TBlendRoutine selectAvx512BlendRoutine(int targetFormat, int mode, int sourceFormat, bool opaque) {
  if (!cpuHasAvx512Bw()) return nullptr;
  TBlendRoutine routine = nullptr;
  withBlendKind(targetFormat, mode, sourceFormat, opaque, [&](auto kind) {
    using K = decltype(kind);
    if constexpr (K::kTarget == kPixelFormatOpaque && K::kMode == kLayerModeNormal && K::kSourceAlpha)
      routine = &blendRows<CAlphaNormal<K::kOpaque>>;
  });
  return routine;
}

#else

TBlendRoutine selectAvx512BlendRoutine(int, int, int, bool) { return nullptr; }

#endif
