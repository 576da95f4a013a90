// The blend routines four pixels at a time with SSE2 (part of every x86-64
// processor); the scalar routines finish each row and stand in elsewhere.

#include "render/blend_kernels.h"
#include "render/surface.h"

#if defined(__SSE2__)

#include <emmintrin.h>

namespace {

// Eight 16-bit lanes: the B, G, R, A channels of two pixels.
struct CLanes {
  __m128i v;
};

inline CLanes operator+(CLanes x, CLanes y) { return {_mm_add_epi16(x.v, y.v)}; }
inline CLanes operator-(CLanes x, CLanes y) { return {_mm_sub_epi16(x.v, y.v)}; }

struct CSse2BlendOps {
  using V = CLanes;
  static V k(int n) { return {_mm_set1_epi16(static_cast<short>(n))}; }
  // The low 16 bits of the product: exact, read as unsigned, for products up
  // to 65025.
  static V mul(V x, V y) { return {_mm_mullo_epi16(x.v, y.v)}; }
  static V shr8(V x) { return {_mm_srli_epi16(x.v, 8)}; }
  static V min255(V x) { return {_mm_min_epi16(x.v, _mm_set1_epi16(255))}; }
  // floor(x * w / 256) as the high half of (x * 128) * (w * 2): a signed
  // product of two 16-bit values, so the floor is exact.
  static V lerp(V d, V x, V w) {
    return {_mm_add_epi16(d.v, _mm_mulhi_epi16(_mm_slli_epi16(x.v, 7), _mm_slli_epi16(w.v, 1)))};
  }
};

// Each pixel's fourth lane copied to its four lanes.
inline CLanes alphaLanes(CLanes x) {
  return {_mm_shufflehi_epi16(_mm_shufflelo_epi16(x.v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3))};
}

// min(255, int(n / (ao / 255))) in single precision, as divideByAlpha, for
// the channels of four pixels (low: pixels 0 and 1, high: 2 and 3); the
// divisor is computed once per pixel.
inline void divideLanes(CLanes& low, CLanes& high, CLanes aoLow, CLanes aoHigh) {
  const __m128i zero = _mm_setzero_si128();
  const __m128 aoPairsLow = _mm_castsi128_ps(_mm_srli_epi32(aoLow.v, 16));
  const __m128 aoPairsHigh = _mm_castsi128_ps(_mm_srli_epi32(aoHigh.v, 16));
  const __m128i ao = _mm_castps_si128(_mm_shuffle_ps(aoPairsLow, aoPairsHigh, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m128 k = _mm_div_ps(_mm_cvtepi32_ps(ao), _mm_set1_ps(255.0f));
  const auto quotient = [&](__m128i n, __m128 divisor) {
    return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), divisor));
  };
  const __m128i q0 = quotient(_mm_unpacklo_epi16(low.v, zero), _mm_shuffle_ps(k, k, _MM_SHUFFLE(0, 0, 0, 0)));
  const __m128i q1 = quotient(_mm_unpackhi_epi16(low.v, zero), _mm_shuffle_ps(k, k, _MM_SHUFFLE(1, 1, 1, 1)));
  const __m128i q2 = quotient(_mm_unpacklo_epi16(high.v, zero), _mm_shuffle_ps(k, k, _MM_SHUFFLE(2, 2, 2, 2)));
  const __m128i q3 = quotient(_mm_unpackhi_epi16(high.v, zero), _mm_shuffle_ps(k, k, _MM_SHUFFLE(3, 3, 3, 3)));
  low.v = _mm_min_epi16(_mm_packs_epi32(q0, q1), _mm_set1_epi16(255));
  high.v = _mm_min_epi16(_mm_packs_epi32(q2, q3), _mm_set1_epi16(255));
}

// New bytes of four pixels; keep gets 0xFF where the target byte stays.
template <class K>
__m128i blendFour(__m128i sp, __m128i dp, CLanes a, __m128i& keep) {
  using O = CSse2BlendOps;
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const CLanes sl{_mm_unpacklo_epi8(sp, zero)}, sh{_mm_unpackhi_epi8(sp, zero)};
  const CLanes dl{_mm_unpacklo_epi8(dp, zero)}, dh{_mm_unpackhi_epi8(dp, zero)};
  if constexpr (K::kTarget == kPixelFormatOpaque) {
    const CLanes sal = alphaLanes(sl), sah = alphaLanes(sh);
    const CLanes rl = blendOpaqueTarget<O, K>(sl, dl, sal, a), rh = blendOpaqueTarget<O, K>(sh, dh, sah, a);
    // Elsewhere a zero source alpha already gives the target's own value.
    if constexpr (K::kSourceAlpha && K::kMode == kLayerModeMultiply)
      keep = _mm_or_si128(keep, _mm_packs_epi16(_mm_cmpeq_epi16(sal.v, zero), _mm_cmpeq_epi16(sah.v, zero)));
    keep = _mm_or_si128(keep, alphaBytes);
    return _mm_packus_epi16(rl.v, rh.v);
  } else if constexpr (K::kDirect) {
    const CLanes dal = alphaLanes(dl), dah = alphaLanes(dh);
    const CLanes rl = blendOpaqueSource<O, K>(sl, dl, dal), rh = blendOpaqueSource<O, K>(sh, dh, dah);
    return _mm_or_si128(_mm_packus_epi16(rl.v, rh.v), alphaBytes);
  } else {
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const CLanes dal = alphaLanes(dl), dah = alphaLanes(dh);
    const CLanes el = effectiveAlpha<O, K>(alphaLanes(sl), a), eh = effectiveAlpha<O, K>(alphaLanes(sh), a);
    const CLanes aol = outputAlpha<O>(el, dal), aoh = outputAlpha<O>(eh, dah);
    CLanes ql = blendAlphaTarget<O, K>(sl, dl, dal, el);
    CLanes qh = blendAlphaTarget<O, K>(sh, dh, dah, eh);
    divideLanes(ql, qh, aol, aoh);
    ql.v = _mm_or_si128(_mm_andnot_si128(alphaLane, ql.v), _mm_and_si128(alphaLane, aol.v));
    qh.v = _mm_or_si128(_mm_andnot_si128(alphaLane, qh.v), _mm_and_si128(alphaLane, aoh.v));
    keep = _mm_or_si128(keep, _mm_packs_epi16(_mm_cmpeq_epi16(el.v, zero), _mm_cmpeq_epi16(eh.v, zero)));
    return _mm_packus_epi16(ql.v, qh.v);
  }
}

template <class K>
void blendSse2(ISurface& target, const ISurface& source, const CBlendArea& area, int opacity, uint32_t key) {
  constexpr bool plainCopy =
      K::kTarget == kPixelFormatOpaque && K::kMode == kLayerModeNormal && !K::kSourceAlpha && K::kOpaque;
  if constexpr (plainCopy) {
    copyBlendArea(target, source, area);
  } else {
    if (!haveBlendablePixels(target, source)) return;
    const CLanes a = CSse2BlendOps::k(opacity);
    const __m128i keyBits = _mm_set1_epi32(static_cast<int>(key));
    const __m128i low24 = _mm_set1_epi32(0xFFFFFF);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    target.lock();
    for (int y = 0; y < area.height; ++y) {
      uint8_t* d = target.getRow(area.targetY + y) + static_cast<std::ptrdiff_t>(area.targetX) * 4;
      const uint8_t* s = source.getRow(area.sourceY + y) + static_cast<std::ptrdiff_t>(area.sourceX) * 4;
      int x = 0;
      for (; x + 4 <= area.width; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4));
        // Four fully transparent source pixels leave a target with alpha as it
        // is; this saves the divisions (on an opaque target the test costs
        // more than it saves).
        if constexpr (K::kSourceAlpha && !K::kDirect) {
          if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sp, alphaBytes), _mm_setzero_si128())) == 0xFFFF)
            continue;
        }
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x * 4));
        __m128i keep = _mm_setzero_si128();
        if constexpr (K::kMode == kLayerModeColourKey) keep = _mm_cmpeq_epi32(_mm_and_si128(sp, low24), keyBits);
        const __m128i blended = blendFour<K>(sp, dp, a, keep);
        const __m128i result = _mm_or_si128(_mm_and_si128(keep, dp), _mm_andnot_si128(keep, blended));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), result);
      }
      for (; x < area.width; ++x) blendPixel<K>(d + x * 4, s + x * 4, opacity, key);
    }
    target.unlock();
  }
}

}  // namespace

TBlendRoutine selectSse2BlendRoutine(int targetFormat, int mode, int sourceFormat, bool opaque) {
  TBlendRoutine routine = nullptr;
  withBlendKind(targetFormat, mode, sourceFormat, opaque, [&](auto kind) { routine = &blendSse2<decltype(kind)>; });
  return routine;
}

#else

TBlendRoutine selectSse2BlendRoutine(int targetFormat, int mode, int sourceFormat, bool opaque) {
  return selectScalarBlendRoutine(targetFormat, mode, sourceFormat, opaque);
}

#endif
