// The blend routines eight pixels at a time with AVX2: every routine onto
// an opaque target but the plain copy, and every routine onto a target with
// alpha that divides by the output alpha. Only these functions carry
// the AVX2 target, so the rest of the build stays baseline x86-64; they are
// handed out only when the processor reports AVX2.
//
// The arithmetic is that of blend_kernels.h over 16-bit lanes. Onto an
// opaque target the weight of each pixel's fourth lane is 0, which leaves the
// target's fourth byte as it is without a separate mask. The normal mode
// with an alpha source, the one most layers take, is blend_alpha_normal.h's
// step, shared with the AVX-512 form, over eight pixels. The division by the
// output alpha stays the single-precision one of divideByAlpha, eight lanes
// at a time: no reciprocal per alpha reproduces its rounding, and a table of
// quotients, exact but read a byte at a time, was slower.

#include "render/blend_kernels.h"
#include "render/cpu_features.h"
#include "render/surface.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#define VELMORA_AVX2 __attribute__((target("avx2")))
#define VELMORA_VECTOR_TARGET VELMORA_AVX2
#include "render/blend_alpha_normal.h"

namespace {

// blend_alpha_normal.h's operations on eight pixels.
struct CAvx2Vector {
  using V = __m256i;
  VELMORA_AVX2 static V set16(int n) { return _mm256_set1_epi16(static_cast<short>(n)); }
  VELMORA_AVX2 static V set32(int n) { return _mm256_set1_epi32(n); }
  VELMORA_AVX2 static V perPixel(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
    return _mm256_setr_epi32(static_cast<int>(p0), static_cast<int>(p1), static_cast<int>(p2), static_cast<int>(p3),
                             static_cast<int>(p0), static_cast<int>(p1), static_cast<int>(p2), static_cast<int>(p3));
  }
  VELMORA_AVX2 static V shuffleBytes(V v, V pick) { return _mm256_shuffle_epi8(v, pick); }
  VELMORA_AVX2 static V add16(V x, V y) { return _mm256_add_epi16(x, y); }
  VELMORA_AVX2 static V sub16(V x, V y) { return _mm256_sub_epi16(x, y); }
  VELMORA_AVX2 static V sub8(V x, V y) { return _mm256_sub_epi8(x, y); }
  VELMORA_AVX2 static V subSaturated8(V x, V y) { return _mm256_subs_epu8(x, y); }
  VELMORA_AVX2 static V min8(V x, V y) { return _mm256_min_epu8(x, y); }
  VELMORA_AVX2 static V mulHigh16(V x, V y) { return _mm256_mulhi_epi16(x, y); }
  VELMORA_AVX2 static V mulHighUnsigned16(V x, V y) { return _mm256_mulhi_epu16(x, y); }
  VELMORA_AVX2 static V shiftLeft16(V v, int n) { return _mm256_slli_epi16(v, n); }
  VELMORA_AVX2 static V shiftRight16(V v, int n) { return _mm256_srli_epi16(v, n); }
  VELMORA_AVX2 static V bitAnd(V x, V y) { return _mm256_and_si256(x, y); }
  VELMORA_AVX2 static V bitOr(V x, V y) { return _mm256_or_si256(x, y); }
  VELMORA_AVX2 static V orMasked(V x, V mask, V y) { return _mm256_or_si256(_mm256_and_si256(x, mask), y); }
  VELMORA_AVX2 static bool anyOf(V v, V mask) { return !_mm256_testz_si256(v, mask); }
  VELMORA_AVX2 static bool allOf(V v, V mask) { return _mm256_testc_si256(v, mask); }
};

// Asks for the source bytes `distance` ahead: the layers' pixels rarely fit
// the caches, and reading ahead keeps memory busy while the arithmetic
// runs. A hint only: it never faults, even past the end of the pixels.
inline void prefetchAhead(const uint8_t* at, std::ptrdiff_t distance) {
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(at) + distance), _MM_HINT_T0);
}

// Source alpha of each pixel in its three colour lanes and 0 in the fourth,
// for the low (pixels 0, 1) and high (pixels 2, 3) halves of each 128-bit
// lane of eight pixels.
VELMORA_AVX2 inline __m256i alphaWeightsLow(__m256i sp) {
  const __m256i pick = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, -1, -1, 7, -1, 7, -1, 7, -1, -1, -1,  //
                                        3, -1, 3, -1, 3, -1, -1, -1, 7, -1, 7, -1, 7, -1, -1, -1);
  return _mm256_shuffle_epi8(sp, pick);
}

VELMORA_AVX2 inline __m256i alphaWeightsHigh(__m256i sp) {
  const __m256i pick = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, -1, -1, 15, -1, 15, -1, 15, -1, -1, -1,  //
                                        11, -1, 11, -1, 11, -1, -1, -1, 15, -1, 15, -1, 15, -1, -1, -1);
  return _mm256_shuffle_epi8(sp, pick);
}

// floor(x * w / 256) for x in -255..255 and w in 0..255 given as w * 2: the
// high half of the signed product (x * 128) * (w * 2).
VELMORA_AVX2 inline __m256i scaleSigned(__m256i x, __m256i w2) {
  return _mm256_mulhi_epi16(_mm256_slli_epi16(x, 7), w2);
}

// (x * y) >> 8 for x, y in 0..255.
VELMORA_AVX2 inline __m256i scaleUnsigned(__m256i x, __m256i y) {
  return _mm256_srli_epi16(_mm256_mullo_epi16(x, y), 8);
}

// weigh() of blend_kernels.h: x * opacity and source alpha.
template <bool Opaque>
VELMORA_AVX2 inline __m256i weighLanes(__m256i x, __m256i sa, __m256i a) {
  if constexpr (Opaque)
    return scaleUnsigned(x, sa);
  else
    return scaleUnsigned(scaleUnsigned(a, x), sa);
}

// New channels of one half (four lanes per pixel) for mode M (add,
// multiply or screen); a is the opacity in every lane.
template <int M, bool Opaque>
VELMORA_AVX2 inline __m256i blendHalf(__m256i s, __m256i d, __m256i sa, __m256i a) {
  if constexpr (M == kLayerModeAdd) {
    // Sums up to 510; the saturating pack does min(x, 255).
    return _mm256_add_epi16(d, weighLanes<Opaque>(s, sa, a));
  } else if constexpr (M == kLayerModeMultiply) {
    const __m256i c255 = _mm256_set1_epi16(255);
    return scaleUnsigned(d, _mm256_sub_epi16(c255, weighLanes<Opaque>(_mm256_sub_epi16(c255, s), sa, a)));
  } else {
    const __m256i t = weighLanes<Opaque>(s, sa, a);
    return _mm256_sub_epi16(_mm256_add_epi16(d, t), scaleUnsigned(t, d));
  }
}

// The walk every routine here shares: the source read ahead, eight pixels
// at a time by `eight`, the rest of each row by the scalar routine.
template <class K, class TEight>
VELMORA_AVX2 void blendRows(ISurface& target, const ISurface& source, const CBlendArea& area, int opacity,
                            uint32_t key, const TEight& eight) {
  if (!haveBlendablePixels(target, source)) return;
  // The same pixels of the next row: what the next row (or the next call,
  // when only part of each row is drawn) reads. Short rows follow each
  // other closely: then a few KiB ahead.
  const std::ptrdiff_t ahead = std::max<std::ptrdiff_t>(source.getPitch(), 4096);
  // Read once: the stores could alias the area as far as the compiler knows.
  const int width = area.width;
  target.lock();
  for (int y = 0; y < area.height; ++y) {
    uint8_t* d = target.getRow(area.targetY + y) + static_cast<std::ptrdiff_t>(area.targetX) * 4;
    const uint8_t* s = source.getRow(area.sourceY + y) + static_cast<std::ptrdiff_t>(area.sourceX) * 4;
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      prefetchAhead(s + x * 4, ahead);
      eight(s + x * 4, reinterpret_cast<__m256i*>(d + x * 4));
    }
    for (; x < width; ++x) blendPixel<K>(d + x * 4, s + x * 4, opacity, key);
  }
  target.unlock();
}

VELMORA_AVX2 inline __m256i loadEight(const uint8_t* s) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
}

// What the eight-pixel steps share: the weight in every lane (the opacity,
// or twice the opacity where the signed scaling takes it), the fourth-byte
// mask and the colour key.
struct CEightConstants {
  __m256i a, zero, alphaBytes, keyBits, low24;

  VELMORA_AVX2 CEightConstants(int weight, uint32_t key)
      : a(_mm256_set1_epi16(static_cast<short>(weight))),
        zero(_mm256_setzero_si256()),
        alphaBytes(_mm256_set1_epi32(static_cast<int>(0xFF000000u))),
        keyBits(_mm256_set1_epi32(static_cast<int>(key))),
        low24(_mm256_set1_epi32(0xFFFFFF)) {}

  // All ones in the pixels whose low 24 bits are the key.
  VELMORA_AVX2 __m256i keyed(__m256i sp) const { return _mm256_cmpeq_epi32(_mm256_and_si256(sp, low24), keyBits); }
};

// A source with alpha in the normal mode onto an opaque target.
template <class K>
struct CAlphaNormalEight {
  static_assert(K::kTarget == kPixelFormatOpaque && K::kSourceAlpha && K::kMode == kLayerModeNormal);
  CAlphaNormal<CAvx2Vector, K::kOpaque> step;

  VELMORA_AVX2 CAlphaNormalEight(int opacity, uint32_t) : step(opacity) {}

  VELMORA_AVX2 void operator()(const uint8_t* s, __m256i* dAt) const {
    const __m256i sp = loadEight(s);
    if (step.skips(sp)) return;
    _mm256_storeu_si256(dAt, step(sp, _mm256_loadu_si256(dAt)));
  }
};

// A source with alpha onto an opaque target in the other modes.
template <class K>
struct CAlphaOntoOpaque : CEightConstants {
  static_assert(K::kTarget == kPixelFormatOpaque && K::kSourceAlpha && K::kMode != kLayerModeNormal);
  static constexpr int kMode = K::kMode;

  VELMORA_AVX2 CAlphaOntoOpaque(int opacity, uint32_t key) : CEightConstants(opacity, key) {}

  VELMORA_AVX2 void operator()(const uint8_t* s, __m256i* dAt) const {
    const __m256i sp = loadEight(s);
    // Eight fully transparent source pixels leave the target as it is.
    if (_mm256_testz_si256(sp, alphaBytes)) return;
    const __m256i dp = _mm256_loadu_si256(dAt);
    const __m256i low = blendHalf<kMode, K::kOpaque>(_mm256_unpacklo_epi8(sp, zero), _mm256_unpacklo_epi8(dp, zero),
                                                     alphaWeightsLow(sp), a);
    const __m256i high = blendHalf<kMode, K::kOpaque>(_mm256_unpackhi_epi8(sp, zero), _mm256_unpackhi_epi8(dp, zero),
                                                      alphaWeightsHigh(sp), a);
    __m256i result = _mm256_packus_epi16(low, high);
    // A zero weight gives d * 255 >> 8 here, so the fourth byte and the
    // pixels with no source alpha are kept explicitly.
    if constexpr (kMode == kLayerModeMultiply)
      result = _mm256_blendv_epi8(
          result, dp, _mm256_or_si256(_mm256_cmpeq_epi32(_mm256_and_si256(sp, alphaBytes), zero), alphaBytes));
    _mm256_storeu_si256(dAt, result);
  }
};

// New channels of one half for an opaque source (or any source in the
// colour-key mode) in mode M, with the opacity as the only weight: a is the
// opacity times 2 (normal, colour key) or the opacity (other modes) in
// every lane. Sums above 255 are left to the saturating pack.
template <bool Opaque>
VELMORA_AVX2 inline __m256i weighByOpacity(__m256i x, __m256i a) {
  if constexpr (Opaque)
    return x;
  else
    return scaleUnsigned(a, x);
}

template <int M, bool Opaque>
VELMORA_AVX2 inline __m256i blendOpaqueHalf(__m256i s, __m256i d, __m256i a) {
  const __m256i c255 = _mm256_set1_epi16(255);
  if constexpr (M == kLayerModeNormal || M == kLayerModeColourKey) {
    if constexpr (Opaque)
      return s;
    else
      return _mm256_add_epi16(d, scaleSigned(_mm256_sub_epi16(s, d), a));
  } else if constexpr (M == kLayerModeAdd) {
    return _mm256_add_epi16(d, weighByOpacity<Opaque>(s, a));
  } else if constexpr (M == kLayerModeMultiply) {
    return scaleUnsigned(d, _mm256_sub_epi16(c255, weighByOpacity<Opaque>(_mm256_sub_epi16(c255, s), a)));
  } else {
    const __m256i t = weighByOpacity<Opaque>(s, a);
    return _mm256_sub_epi16(_mm256_add_epi16(d, t), scaleUnsigned(t, d));
  }
}

// An opaque source (or any source in the colour-key mode) onto an opaque
// target, except the plain copy. The target's fourth byte stays, and in the
// colour-key mode so do the pixels whose low 24 bits are the key.
template <class K>
struct COpaqueOntoOpaque : CEightConstants {
  static_assert(K::kTarget == kPixelFormatOpaque && !K::kSourceAlpha);
  static constexpr int kMode = K::kMode;
  static constexpr bool kNormal = kMode == kLayerModeNormal || kMode == kLayerModeColourKey;

  VELMORA_AVX2 COpaqueOntoOpaque(int opacity, uint32_t key) : CEightConstants(kNormal ? opacity * 2 : opacity, key) {}

  VELMORA_AVX2 void operator()(const uint8_t* s, __m256i* dAt) const {
    const __m256i sp = loadEight(s);
    const __m256i dp = _mm256_loadu_si256(dAt);
    const __m256i low =
        blendOpaqueHalf<kMode, K::kOpaque>(_mm256_unpacklo_epi8(sp, zero), _mm256_unpacklo_epi8(dp, zero), a);
    const __m256i high =
        blendOpaqueHalf<kMode, K::kOpaque>(_mm256_unpackhi_epi8(sp, zero), _mm256_unpackhi_epi8(dp, zero), a);
    __m256i keep = alphaBytes;
    if constexpr (kMode == kLayerModeColourKey)
      keep = _mm256_or_si256(keep, keyed(sp));
    _mm256_storeu_si256(dAt, _mm256_blendv_epi8(_mm256_packus_epi16(low, high), dp, keep));
  }
};

// Each pixel's byte at offset i copied to its four 16-bit lanes, for the
// low (pixels 0, 1) or high (2, 3) half of each 128-bit lane.
template <int I>
VELMORA_AVX2 inline __m256i spreadByte(__m256i pixels) {
  constexpr char a = I, b = I + 4;
  const __m256i pick = _mm256_setr_epi8(a, -1, a, -1, a, -1, a, -1, b, -1, b, -1, b, -1, b, -1,  //
                                        a, -1, a, -1, a, -1, a, -1, b, -1, b, -1, b, -1, b, -1);
  return _mm256_shuffle_epi8(pixels, pick);
}

// A target with alpha (effectiveAlpha, blendAlphaTarget, outputAlpha) for
// one half: the numerators n, the output alpha ao in every lane of its pixel,
// and keep with all ones in the lanes of pixels with no effective alpha.
template <class K>
VELMORA_AVX2 inline void blendAlphaHalf(__m256i s, __m256i d, __m256i sa, __m256i da, __m256i a, __m256i& n,
                                        __m256i& ao, __m256i& keep) {
  const __m256i c255 = _mm256_set1_epi16(255);
  __m256i e = a;
  if constexpr (K::kSourceAlpha) e = K::kOpaque ? sa : scaleUnsigned(a, sa);
  const __m256i inverse = _mm256_sub_epi16(c255, e);
  ao = _mm256_add_epi16(scaleUnsigned(da, inverse), e);
  const __m256i d2 = scaleUnsigned(d, da);
  const __m256i t = scaleUnsigned(s, e);
  if constexpr (K::kMode == kLayerModeNormal || K::kMode == kLayerModeColourKey) {
    n = _mm256_add_epi16(scaleUnsigned(inverse, d2), t);
  } else if constexpr (K::kMode == kLayerModeAdd) {
    const __m256i sum = _mm256_min_epi16(_mm256_add_epi16(d, s), c255);
    n = _mm256_add_epi16(_mm256_add_epi16(scaleUnsigned(scaleUnsigned(sum, da), e), scaleUnsigned(inverse, d2)),
                         scaleUnsigned(t, _mm256_sub_epi16(c255, da)));
  } else if constexpr (K::kMode == kLayerModeMultiply) {
    n = _mm256_add_epi16(_mm256_add_epi16(scaleUnsigned(d2, t), scaleUnsigned(inverse, d2)),
                         scaleUnsigned(_mm256_sub_epi16(c255, da), t));
  } else {
    n = _mm256_add_epi16(d2, scaleUnsigned(t, _mm256_sub_epi16(c255, d2)));
  }
  keep = _mm256_cmpeq_epi16(e, _mm256_setzero_si256());
}

// int(n / k) for 32-bit lanes n: k[First] is the divisor of the low 128-bit
// lane, k[Second] of the high one.
template <int First, int Second>
VELMORA_AVX2 inline __m256i truncatedQuotient(__m256i n, __m256 k) {
  const __m256i pick = _mm256_setr_epi32(First, First, First, First, Second, Second, Second, Second);
  return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), _mm256_permutevar8x32_ps(k, pick)));
}

// min(255, int(n / (ao / 255))) in single precision, as divideByAlpha, for
// the lanes of both halves (low: pixels 0, 1, 4, 5; high: 2, 3, 6, 7); the
// divisor is computed once per pixel. Pixels with ao = 0 give garbage.
VELMORA_AVX2 inline void divideHalves(__m256i& low, __m256i& high, __m256i aoLow, __m256i aoHigh) {
  const __m256i zero = _mm256_setzero_si256();
  // One ao per pixel in 32-bit lanes: pixels 0, 2, 1, 3 | 4, 6, 5, 7.
  const __m256i firstLane = _mm256_set1_epi64x(0xFFFF);
  const __m256i ao = _mm256_or_si256(_mm256_and_si256(aoLow, firstLane),
                                     _mm256_slli_epi64(_mm256_and_si256(aoHigh, firstLane), 32));
  const __m256 k = _mm256_div_ps(_mm256_cvtepi32_ps(ao), _mm256_set1_ps(255.0f));
  const __m256i q0 = truncatedQuotient<0, 4>(_mm256_unpacklo_epi16(low, zero), k);
  const __m256i q1 = truncatedQuotient<2, 6>(_mm256_unpackhi_epi16(low, zero), k);
  const __m256i q2 = truncatedQuotient<1, 5>(_mm256_unpacklo_epi16(high, zero), k);
  const __m256i q3 = truncatedQuotient<3, 7>(_mm256_unpackhi_epi16(high, zero), k);
  const __m256i c255 = _mm256_set1_epi16(255);
  low = _mm256_min_epu16(_mm256_packus_epi32(q0, q1), c255);
  high = _mm256_min_epu16(_mm256_packus_epi32(q2, q3), c255);
}

// Any source onto a target with alpha, but for the direct routines.
template <class K>
struct COntoAlphaTarget : CEightConstants {
  static_assert(K::kTarget == kPixelFormatAlpha && !K::kDirect);

  VELMORA_AVX2 COntoAlphaTarget(int opacity, uint32_t key) : CEightConstants(opacity, key) {}

  VELMORA_AVX2 void operator()(const uint8_t* s, __m256i* dAt) const {
    const __m256i sp = loadEight(s);
    if constexpr (K::kSourceAlpha) {
      if (_mm256_testz_si256(sp, alphaBytes)) return;
    }
    const __m256i dp = _mm256_loadu_si256(dAt);
    __m256i low, high, aoLow, aoHigh, keepLow, keepHigh;
    blendAlphaHalf<K>(_mm256_unpacklo_epi8(sp, zero), _mm256_unpacklo_epi8(dp, zero), spreadByte<3>(sp),
                      spreadByte<3>(dp), a, low, aoLow, keepLow);
    blendAlphaHalf<K>(_mm256_unpackhi_epi8(sp, zero), _mm256_unpackhi_epi8(dp, zero), spreadByte<11>(sp),
                      spreadByte<11>(dp), a, high, aoHigh, keepHigh);
    divideHalves(low, high, aoLow, aoHigh);
    // The fourth lane of each pixel is the output alpha.
    low = _mm256_blend_epi16(low, aoLow, 0x88);
    high = _mm256_blend_epi16(high, aoHigh, 0x88);
    __m256i keep = _mm256_packs_epi16(keepLow, keepHigh);
    if constexpr (K::kMode == kLayerModeColourKey)
      keep = _mm256_or_si256(keep, keyed(sp));
    _mm256_storeu_si256(dAt, _mm256_blendv_epi8(_mm256_packus_epi16(low, high), dp, keep));
  }
};

// The routines handed out: each walks the rows with its eight-pixel step.
template <class K, class TEight>
VELMORA_AVX2 void blendWith(ISurface& target, const ISurface& source, const CBlendArea& area, int opacity,
                            uint32_t key) {
  blendRows<K>(target, source, area, opacity, key, TEight(opacity, key));
}

}  // namespace

TBlendRoutine selectAvx2BlendRoutine(int targetFormat, int mode, int sourceFormat, bool opaque) {
  if (!cpuHasAvx2()) return nullptr;
  TBlendRoutine routine = nullptr;
  withBlendKind(targetFormat, mode, sourceFormat, opaque, [&](auto kind) {
    using K = decltype(kind);
    constexpr bool plainCopy =
        K::kTarget == kPixelFormatOpaque && K::kMode == kLayerModeNormal && !K::kSourceAlpha && K::kOpaque;
    if constexpr (K::kTarget == kPixelFormatOpaque && K::kSourceAlpha && K::kMode == kLayerModeNormal)
      routine = &blendWith<K, CAlphaNormalEight<K>>;
    else if constexpr (K::kTarget == kPixelFormatOpaque && K::kSourceAlpha)
      routine = &blendWith<K, CAlphaOntoOpaque<K>>;
    else if constexpr (K::kTarget == kPixelFormatOpaque && !plainCopy)
      routine = &blendWith<K, COpaqueOntoOpaque<K>>;
    else if constexpr (K::kTarget == kPixelFormatAlpha && !K::kDirect)
      routine = &blendWith<K, COntoAlphaTarget<K>>;
  });
  return routine;
}

#else

TBlendRoutine selectAvx2BlendRoutine(int, int, int, bool) { return nullptr; }

#endif
