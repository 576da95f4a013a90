#pragma once
// The normal-mode step of a source with alpha onto an opaque target, the
// one most layers take, written once for every vector width. A vector
// form's file defines VELMORA_VECTOR_TARGET (the target attribute its
// functions carry) before including this header, and instantiates
// CAlphaNormal with its vector operations T:
//   V                        pixels, four bytes each
//   set16/32(n)              n in every 16- or 32-bit lane
//   perPixel(p0, p1, p2, p3) p0-p3 in the four pixels of every 128-bit lane
//   shuffleBytes(v, pick)    each byte the byte of v's 128-bit lane that
//                            pick's byte names; 0 where its top bit is set
//   add16, sub16, sub8       wrapping sums and differences
//   subSaturated8, min8      on unsigned bytes
//   mulHigh16(x, y)          high 16 bits of the signed product
//   mulHighUnsigned16(x, y)  high 16 bits of the unsigned product
//   shiftLeft16, shiftRight16 (v, n)  logical shifts of the 16-bit lanes
//   bitAnd, bitOr
//   orMasked(x, mask, y)     (x & mask) | y
//   anyOf(v, mask)           whether v has any bit of mask set
//   allOf(v, mask)           whether every pixel of v has all of mask's
//                            bits set (mask repeats per pixel)
// What it defines is private to the including file (an unnamed namespace),
// so each form compiles its own copy for its own instruction set.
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
// weighs 0 and keeps the target's.

#include <cstdint>

#ifndef VELMORA_VECTOR_TARGET
#error "blend_alpha_normal.h needs VELMORA_VECTOR_TARGET, the target attribute of the including form"
#endif

namespace {

// The lane weights of one weight w (0-255) per pixel.
template <class T>
struct CLaneWeights {
  typename T::V low;   // w * 128 in both 16-bit lanes of the pixel
  typename T::V high;  // w * 256 in the lane of green, 0 in the lane of the fourth byte
};

// The weights of each pixel's alpha byte, which one byte shuffle copies to
// the high byte of both lanes (halved for the low bytes' form) or of
// green's lane only.
template <class T>
VELMORA_VECTOR_TARGET inline CLaneWeights<T> alphaWeights(typename T::V sp) {
  const typename T::V both = T::shuffleBytes(sp, T::perPixel(0x03800380u, 0x07800780u, 0x0B800B80u, 0x0F800F80u));
  const typename T::V green = T::shuffleBytes(sp, T::perPixel(0x80800380u, 0x80800780u, 0x80800B80u, 0x80800F80u));
  return {T::shiftRight16(both, 1), green};
}

// The low bytes' floor((s - d) * w / 256), signed, from s - d.
template <class T>
VELMORA_VECTOR_TARGET inline typename T::V scaleLow(typename T::V diffLow, typename T::V w) {
  return T::mulHigh16(T::add16(diffLow, diffLow), w);
}

// The high bytes' d * 256 + (s - d) * w, from the bytes where they stand
// (low bytes 0): its high byte is d + floor((s - d) * w / 256).
template <class T>
VELMORA_VECTOR_TARGET inline typename T::V lerpHigh(typename T::V sHigh, typename T::V dHigh, typename T::V w) {
  return T::add16(dHigh, T::sub16(T::mulHighUnsigned16(sHigh, w), T::mulHighUnsigned16(dHigh, w)));
}

// d + floor((s - d) * w / 256) for the three colour bytes of each pixel; the
// fourth byte is the target's.
template <class T>
VELMORA_VECTOR_TARGET inline typename T::V lerpPixels(typename T::V sp, typename T::V dp, const CLaneWeights<T>& w) {
  const typename T::V lowBytes = T::set16(0x00FF), highBytes = T::set16(0xFF00);
  const typename T::V dLow = T::bitAnd(dp, lowBytes);
  const typename T::V low = T::add16(dLow, scaleLow<T>(T::sub16(T::bitAnd(sp, lowBytes), dLow), w.low));
  return T::orMasked(lerpHigh<T>(T::bitAnd(sp, highBytes), T::bitAnd(dp, highBytes), w.high), highBytes, low);
}

// d + floor(floor((s - d) * a / 256) * w / 256) for the three colour bytes
// of each pixel, the fourth byte the target's: the difference scaled twice
// without forming the pixels in between. aBoth is a * 128 in both lanes of
// a pixel, aGreen a * 128 in green's lane and 0 in the fourth byte's.
template <class T>
VELMORA_VECTOR_TARGET inline typename T::V lerpPixelsTwice(typename T::V sp, typename T::V dp, typename T::V aBoth,
                                                           typename T::V aGreen, const CLaneWeights<T>& w) {
  const typename T::V lowBytes = T::set16(0x00FF);
  const typename T::V dLow = T::bitAnd(dp, lowBytes);
  const typename T::V low =
      T::add16(dLow, scaleLow<T>(scaleLow<T>(T::sub16(T::bitAnd(sp, lowBytes), dLow), aBoth), w.low));
  const typename T::V dHigh = T::shiftRight16(dp, 8);
  const typename T::V high =
      T::add16(dHigh, scaleLow<T>(scaleLow<T>(T::sub16(T::shiftRight16(sp, 8), dHigh), aGreen), w.low));
  return T::bitOr(T::shiftLeft16(high, 8), low);
}

// A source with alpha in the normal mode onto an opaque target, one vector
// of pixels at a time; a is the opacity (255 where Opaque).
template <class T, bool Opaque>
struct CAlphaNormal {
  using V = typename T::V;
  V alphaBytes, opacityBoth, opacityGreen;

  VELMORA_VECTOR_TARGET explicit CAlphaNormal(int a)
      : alphaBytes(T::set32(static_cast<int>(0xFF000000u))),
        opacityBoth(T::set16(a * 128)),
        opacityGreen(T::set32(a * 128)) {}

  // Fully transparent source pixels, all of them, leave the target as it is.
  VELMORA_VECTOR_TARGET bool skips(V sp) const { return !T::anyOf(sp, alphaBytes); }

  VELMORA_VECTOR_TARGET V operator()(V sp, V dp) const {
    if constexpr (Opaque) {
      // Fully opaque source pixels, all of them: d + ((s - d) * 255 >> 8) is
      // s less one where s > d, byte by byte. The fourth byte, 255, less
      // 255 - d is the target's.
      if (T::allOf(sp, alphaBytes))
        return T::sub8(sp, T::min8(T::subSaturated8(sp, dp), T::set32(static_cast<int>(0xFF010101u))));
      return lerpPixels<T>(sp, dp, alphaWeights<T>(sp));
    } else {
      return lerpPixelsTwice<T>(sp, dp, opacityBoth, opacityGreen, alphaWeights<T>(sp));
    }
  }
};

}  // namespace
