#pragma once
// The blend formulas, written once over an arithmetic policy O so that the
// scalar routines (O = CScalarBlendOps, one channel in an int) and the SSE2
// routines (eight 16-bit lanes: two pixels) compute them alike. Private to
// the render folder.
//
// Every value is a channel, an alpha or an opacity in 0-255, a product of
// two such values (at most 65025, held as unsigned 16 bits in the vector
// form) or a small sum; O provides:
//   k(n)            the constant n
//   mul(x, y)       x * y for non-negative x, y
//   shr8(x)         x >> 8 (= x / 256) for non-negative x
//   min255(x)       min(x, 255) for sums up to 1020
//   lerp(d, x, w)   d + floor(x * w / 256) for x in -255..255, w in 0..255,
//                   where the result is a channel value (a channel moved
//                   towards another by a weight)
//   +, -            on values that stay within -1020..1020

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "render/blend_routines.h"
#include "render/pixel_format.h"
#include "render/surface.h"

struct CScalarBlendOps {
  using V = int;
  static int k(int n) { return n; }
  static int mul(int x, int y) { return x * y; }
  static int shr8(int x) { return x >> 8; }
  static int min255(int x) { return std::min(x, 255); }
  static int lerp(int d, int x, int w) { return d + ((x * w) >> 8); }  // arithmetic shift: floor
};

template <int Target, int Mode, int Source, bool Opaque>
struct TBlendKind {
  static constexpr int kTarget = Target;
  static constexpr int kMode = Mode;
  static constexpr int kSource = Source;
  static constexpr bool kOpaque = Opaque;
  static constexpr bool kSourceAlpha = Source == kPixelFormatAlpha && Mode != kLayerModeColourKey;
  // Opaque target, or the target-with-alpha routines for an opaque source at
  // full opacity: these write the channels directly.
  static constexpr bool kDirect = Target == kPixelFormatOpaque || (Opaque && !kSourceAlpha);
};

// Opacity and source alpha applied to an unsigned amount x.
template <class O, class K, class V>
V weigh(V x, V sa, V a) {
  if constexpr (K::kSourceAlpha) {
    if constexpr (K::kOpaque)
      return O::shr8(O::mul(x, sa));
    else
      return O::shr8(O::mul(O::shr8(O::mul(a, x)), sa));
  } else {
    if constexpr (K::kOpaque)
      return x;
    else
      return O::shr8(O::mul(a, x));
  }
}

// New channel of an opaque target (target format 1).
template <class O, class K, class V>
V blendOpaqueTarget(V s, V d, V sa, V a) {
  const V c255 = O::k(255);
  if constexpr (K::kMode == kLayerModeNormal || K::kMode == kLayerModeColourKey) {
    if constexpr (K::kSourceAlpha) {
      if constexpr (K::kOpaque)
        return O::lerp(d, s - d, sa);
      else
        return O::lerp(d, O::lerp(d, s - d, a) - d, sa);
    } else {
      if constexpr (K::kOpaque)
        return s;
      else
        return O::lerp(d, s - d, a);
    }
  } else if constexpr (K::kMode == kLayerModeAdd) {
    return O::min255(d + weigh<O, K>(s, sa, a));
  } else if constexpr (K::kMode == kLayerModeMultiply) {
    return O::shr8(O::mul(d, c255 - weigh<O, K>(c255 - s, sa, a)));
  } else {
    const V t = weigh<O, K>(s, sa, a);
    return O::min255(d + t - O::shr8(O::mul(t, d)));
  }
}

// New channel of a target with alpha for an opaque source at full opacity;
// the alpha byte becomes 255.
template <class O, class K, class V>
V blendOpaqueSource(V s, V d, V da) {
  const V c255 = O::k(255);
  if constexpr (K::kMode == kLayerModeNormal || K::kMode == kLayerModeColourKey) {
    return s;
  } else {
    const V under = O::shr8(O::mul(s, c255 - da));
    if constexpr (K::kMode == kLayerModeAdd)
      return O::shr8(O::mul(O::min255(d + s), da)) + under;
    else if constexpr (K::kMode == kLayerModeMultiply)
      return O::shr8(O::mul(O::shr8(O::mul(d, da)), s)) + under;
    else
      return O::shr8(O::mul(O::min255(d + s - O::shr8(O::mul(s, d))), da)) + under;
  }
}

// Effective source alpha s for the target-with-alpha routines.
template <class O, class K, class V>
V effectiveAlpha(V sa, V a) {
  if constexpr (K::kSourceAlpha) {
    if constexpr (K::kOpaque)
      return sa;
    else
      return O::shr8(O::mul(a, sa));
  } else {
    return a;
  }
}

// Output alpha of the target-with-alpha routines.
template <class O, class V>
V outputAlpha(V s, V da) {
  return O::shr8(O::mul(da, O::k(255) - s)) + s;
}

// Numerator N of a channel of a target with alpha; the channel becomes
// N / (Ao / 255).
template <class O, class K, class V>
V blendAlphaTarget(V s, V d, V da, V e) {
  const V c255 = O::k(255);
  const V d2 = O::shr8(O::mul(d, da));
  const V t = O::shr8(O::mul(s, e));
  if constexpr (K::kMode == kLayerModeNormal || K::kMode == kLayerModeColourKey) {
    return O::shr8(O::mul(c255 - e, d2)) + t;
  } else if constexpr (K::kMode == kLayerModeAdd) {
    return O::shr8(O::mul(O::shr8(O::mul(O::min255(d + s), da)), e)) + O::shr8(O::mul(c255 - e, d2)) +
           O::shr8(O::mul(t, c255 - da));
  } else if constexpr (K::kMode == kLayerModeMultiply) {
    return O::shr8(O::mul(d2, t)) + O::shr8(O::mul(c255 - e, d2)) + O::shr8(O::mul(c255 - da, t));
  } else {
    return d2 + O::shr8(O::mul(t, c255 - d2));
  }
}

// Channel of a target with alpha from the numerator: truncated, at most 255.
inline int divideByAlpha(int n, int ao) {
  const float k = static_cast<float>(ao) / 255.0f;
  return std::min(static_cast<int>(static_cast<float>(n) / k), 255);
}

// Both surfaces have four-byte pixels to walk: a grey surface handed in
// under another format number is never read past its end.
inline bool haveBlendablePixels(const ISurface& target, const ISurface& source) {
  return target.getRow(0) && source.getRow(0) && target.getBytesPerPixel() == 4 && source.getBytesPerPixel() == 4;
}

inline uint32_t loadPixel(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// One pixel of routine K with the scalar arithmetic.
template <class K>
void blendPixel(uint8_t* d, const uint8_t* s, int a, uint32_t key) {
  using O = CScalarBlendOps;
  if constexpr (K::kMode == kLayerModeColourKey) {
    if ((loadPixel(s) & 0xFFFFFF) == key) return;
  }
  const int sa = s[3];
  if constexpr (K::kTarget == kPixelFormatOpaque) {
    if constexpr (K::kSourceAlpha) {
      if (sa == 0) return;
    }
    if constexpr (K::kMode == kLayerModeNormal && !K::kSourceAlpha && K::kOpaque) {
      std::memcpy(d, s, 4);
    } else {
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(blendOpaqueTarget<O, K>(int{s[c]}, int{d[c]}, sa, a));
    }
  } else if constexpr (K::kDirect) {
    const int da = d[3];
    for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(blendOpaqueSource<O, K>(int{s[c]}, int{d[c]}, da));
    d[3] = 255;
  } else {
    const int e = effectiveAlpha<O, K>(sa, a);
    // A fully transparent source pixel leaves the target as it is.
    if (e == 0) return;
    const int da = d[3];
    const int ao = outputAlpha<O>(e, da);
    for (int c = 0; c < 3; ++c)
      d[c] = static_cast<uint8_t>(divideByAlpha(blendAlphaTarget<O, K>(int{s[c]}, int{d[c]}, da, e), ao));
    d[3] = static_cast<uint8_t>(ao);
  }
}

// Calls fn(kind) for the routine kind of a combination; false when there is
// none. Mode 3 ignores the source format.
template <class Fn>
bool withBlendKind(int target, int mode, int source, bool opaque, Fn&& fn) {
  if (target != kPixelFormatOpaque && target != kPixelFormatAlpha) return false;
  if (source != kPixelFormatOpaque && source != kPixelFormatAlpha) return false;
  auto bySource = [&](auto targetTag, auto modeTag) {
    constexpr int t = decltype(targetTag)::value;
    constexpr int m = decltype(modeTag)::value;
    if (m == kLayerModeColourKey || source == kPixelFormatOpaque) {
      if (opaque)
        fn(TBlendKind<t, m, kPixelFormatOpaque, true>{});
      else
        fn(TBlendKind<t, m, kPixelFormatOpaque, false>{});
    } else {
      if (opaque)
        fn(TBlendKind<t, m, kPixelFormatAlpha, true>{});
      else
        fn(TBlendKind<t, m, kPixelFormatAlpha, false>{});
    }
  };
  auto byMode = [&](auto targetTag) {
    switch (mode) {
      case kLayerModeNormal:
        bySource(targetTag, std::integral_constant<int, kLayerModeNormal>{});
        return true;
      case kLayerModeAdd:
        bySource(targetTag, std::integral_constant<int, kLayerModeAdd>{});
        return true;
      case kLayerModeMultiply:
        bySource(targetTag, std::integral_constant<int, kLayerModeMultiply>{});
        return true;
      case kLayerModeColourKey:
        bySource(targetTag, std::integral_constant<int, kLayerModeColourKey>{});
        return true;
      case kLayerModeScreen:
        bySource(targetTag, std::integral_constant<int, kLayerModeScreen>{});
        return true;
      default:
        return false;
    }
  };
  if (target == kPixelFormatOpaque) return byMode(std::integral_constant<int, kPixelFormatOpaque>{});
  return byMode(std::integral_constant<int, kPixelFormatAlpha>{});
}
