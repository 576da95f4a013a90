// The normal-mode routines of a source with alpha onto an opaque target,
// the ones most layers use, sixteen pixels at a time with AVX-512BW. (The
// opaque-source forms measured no faster than their AVX2 ones, which stay
// chosen.) Only these functions carry the AVX-512 target; they are handed
// out only when the processor (and the system) reports AVX-512F and
// AVX-512BW, and the AVX2 forms serve everywhere else.
//
// The step is blend_alpha_normal.h's, over the sixteen pixels of a 512-bit
// register; the last pixels of a row take the same step under a mask.

#include "render/blend_kernels.h"
#include "render/cpu_features.h"
#include "render/surface.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <cstdint>

#define VELMORA_AVX512 __attribute__((target("avx512f,avx512bw")))
#define VELMORA_VECTOR_TARGET VELMORA_AVX512
#include "render/blend_alpha_normal.h"

namespace {

// blend_alpha_normal.h's operations on sixteen pixels.
struct CAvx512Vector {
  using V = __m512i;
  VELMORA_AVX512 static V set16(int n) { return _mm512_set1_epi16(static_cast<short>(n)); }
  VELMORA_AVX512 static V set32(int n) { return _mm512_set1_epi32(n); }
  VELMORA_AVX512 static V perPixel(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
    return _mm512_set4_epi32(static_cast<int>(p3), static_cast<int>(p2), static_cast<int>(p1), static_cast<int>(p0));
  }
  VELMORA_AVX512 static V shuffleBytes(V v, V pick) { return _mm512_shuffle_epi8(v, pick); }
  VELMORA_AVX512 static V add16(V x, V y) { return _mm512_add_epi16(x, y); }
  VELMORA_AVX512 static V sub16(V x, V y) { return _mm512_sub_epi16(x, y); }
  VELMORA_AVX512 static V sub8(V x, V y) { return _mm512_sub_epi8(x, y); }
  VELMORA_AVX512 static V subSaturated8(V x, V y) { return _mm512_subs_epu8(x, y); }
  VELMORA_AVX512 static V min8(V x, V y) { return _mm512_min_epu8(x, y); }
  VELMORA_AVX512 static V mulHigh16(V x, V y) { return _mm512_mulhi_epi16(x, y); }
  VELMORA_AVX512 static V mulHighUnsigned16(V x, V y) { return _mm512_mulhi_epu16(x, y); }
  VELMORA_AVX512 static V shiftLeft16(V v, int n) { return _mm512_slli_epi16(v, static_cast<unsigned>(n)); }
  VELMORA_AVX512 static V shiftRight16(V v, int n) { return _mm512_srli_epi16(v, static_cast<unsigned>(n)); }
  VELMORA_AVX512 static V bitAnd(V x, V y) { return _mm512_and_si512(x, y); }
  VELMORA_AVX512 static V bitOr(V x, V y) { return _mm512_or_si512(x, y); }
  VELMORA_AVX512 static V orMasked(V x, V mask, V y) { return _mm512_ternarylogic_epi32(x, mask, y, 0xEA); }
  VELMORA_AVX512 static bool anyOf(V v, V mask) { return _mm512_test_epi32_mask(v, mask) != 0; }
  VELMORA_AVX512 static bool allOf(V v, V mask) {
    return _mm512_cmpeq_epi32_mask(_mm512_and_si512(v, mask), mask) == 0xFFFF;
  }
};

// Walks the rows sixteen pixels at a time, the rest of each row under a mask.
template <bool Opaque>
VELMORA_AVX512 void blendRows(ISurface& target, const ISurface& source, const CBlendArea& area, int opacity,
                              uint32_t) {
  if (!haveBlendablePixels(target, source)) return;
  const CAlphaNormal<CAvx512Vector, Opaque> step(opacity);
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
      routine = &blendRows<K::kOpaque>;
  });
  return routine;
}

#else

TBlendRoutine selectAvx512BlendRoutine(int, int, int, bool) { return nullptr; }

#endif
