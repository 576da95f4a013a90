#include "render/render_surface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "geometry/saturate.h"
#include "render/memory_surface.h"
#include "render/pixel_format.h"
#include "render/surface.h"

namespace {

// value * 65536 truncated, pinned to the int range (far outside any image);
// 0 for a value that is not a number.
int64_t toFixed(double value) {
  if (value != value) return 0;
  const double fixed = std::trunc(value * 65536.0);
  constexpr double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
  return static_cast<int64_t>(std::clamp(fixed, -limit, limit));
}

struct CWeights {
  int w00, w10, w01, w11;
};

CWeights bilinearWeights(int64_t u, int64_t v) {
  const int fx = static_cast<int>((u >> 8) & 255);
  const int fy = static_cast<int>((v >> 8) & 255);
  return {((255 - fx) * (256 - fy) >> 8) + 1, (fx * (256 - fy) >> 8) + 1, ((255 - fx) * (fy + 1) >> 8) + 1,
          (fx * (fy + 1) >> 8) + 1};
}

int mix(const CWeights& w, int p00, int p10, int p01, int p11) {
  return (p00 * w.w00 >> 8) + (p10 * w.w10 >> 8) + (p01 * w.w01 >> 8) + (p11 * w.w11 >> 8);
}

// mix for the four bytes of a pixel at once: p00 and p01 point at the left
// pixels of the two rows, each followed by its right-hand neighbour.
void mixPixel(const CWeights& w, const uint8_t* p00, const uint8_t* p01, uint8_t* to) {
#if defined(__SSE2__)
  // Each product fits 16 unsigned bits (255 * 256), and the four floored
  // products of a byte never add up to more than 255, so the saturating
  // pack is exact.
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p00)), zero);
  const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p01)), zero);
  const auto weights = [](int left, int right) {
    const auto l = static_cast<short>(left);
    const auto r = static_cast<short>(right);
    return _mm_set_epi16(r, r, r, r, l, l, l, l);
  };
  __m128i sum = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(top, weights(w.w00, w.w10)), 8),
                              _mm_srli_epi16(_mm_mullo_epi16(bottom, weights(w.w01, w.w11)), 8));
  sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
  const int pixel = _mm_cvtsi128_si32(_mm_packus_epi16(sum, zero));
  std::memcpy(to, &pixel, 4);
#else
  for (int b = 0; b < 4; ++b) to[b] = static_cast<uint8_t>(mix(w, p00[b], p00[b + 4], p01[b], p01[b + 4]));
#endif
}

// What a row of the render surface is sampled from: the pixels and the
// mask from their first rows, and the part of the image that may be read.
struct CSampling {
  const uint8_t* pixels;
  std::ptrdiff_t pitch;
  const uint8_t* mask;
  std::ptrdiff_t maskPitch;
  int left, top, right, bottom;
};

// Fills `width` pixels of one row from (u, v), stepping by (du, dv), all in
// 16.16: pixels whose point falls outside the readable part become 0; the
// others take the pixel the point falls in, or with Interpolate (and a
// right-hand and lower neighbour inside) its mix with those neighbours;
// Masked scales the alpha byte by the mask's value at the same place.
template <int Bytes, bool Interpolate, bool Masked>
void sampleRowOf(uint8_t* to, int width, int64_t u, int64_t v, int64_t du, int64_t dv, const CSampling& s) {
  for (int x = 0; x < width; ++x, u += du, v += dv, to += Bytes) {
    const int64_t column = u >> 16;
    const int64_t row = v >> 16;
    if (column < s.left || column > s.right || row < s.top || row > s.bottom) {
      std::memset(to, 0, Bytes);
      continue;
    }
    const int cx = static_cast<int>(column);
    const int cy = static_cast<int>(row);
    const uint8_t* p00 = s.pixels + cy * s.pitch + cx * Bytes;
    const uint8_t* m00 = Masked ? s.mask + cy * s.maskPitch + cx : nullptr;
    if (Interpolate && cx + 1 <= s.right && cy + 1 <= s.bottom) {
      const CWeights w = bilinearWeights(u, v);
      const uint8_t* p01 = p00 + s.pitch;
      if constexpr (Bytes == 4)
        mixPixel(w, p00, p01, to);
      else
        to[0] = static_cast<uint8_t>(mix(w, p00[0], p00[1], p01[0], p01[1]));
      if constexpr (Masked) {
        const uint8_t* m01 = m00 + s.maskPitch;
        const int m = mix(w, m00[0], m00[1], m01[0], m01[1]);
        to[3] = static_cast<uint8_t>(to[3] * (m + 1) >> 8);
      }
    } else {
      std::memcpy(to, p00, Bytes);
      if constexpr (Masked) to[3] = static_cast<uint8_t>(to[3] * (m00[0] + 1) >> 8);
    }
  }
}

using TSampleRow = void (*)(uint8_t*, int, int64_t, int64_t, int64_t, int64_t, const CSampling&);

TSampleRow chooseSampleRow(int bytes, bool interpolate, bool masked) {
  if (bytes == 1) return interpolate ? &sampleRowOf<1, true, false> : &sampleRowOf<1, false, false>;
  if (masked) return interpolate ? &sampleRowOf<4, true, true> : &sampleRowOf<4, false, true>;
  return interpolate ? &sampleRowOf<4, true, false> : &sampleRowOf<4, false, false>;
}

}  // namespace

CTargetRect mapImageBounds(const CMatrix2D& world, int width, int height, bool roundDown) {
  const float xs[4] = {0.5f, width - 0.5f, 0.5f, width - 0.5f};
  const float ys[4] = {0.5f, 0.5f, height - 0.5f, height - 0.5f};
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    const float x = world.getM11() * xs[i] + world.getM12() * ys[i] + world.getTx();
    const float y = world.getM21() * xs[i] + world.getM22() * ys[i] + world.getTy();
    minX = i == 0 ? x : std::min(minX, x);
    maxX = i == 0 ? x : std::max(maxX, x);
    minY = i == 0 ? y : std::min(minY, y);
    maxY = i == 0 ? y : std::max(maxY, y);
  }
  // Corners beyond the int range (a huge scale or offset) stay at its ends.
  const auto edge = [roundDown](float value) {
    const double exact = static_cast<double>(value);
    return saturatedInt(roundDown ? std::floor(exact) : std::trunc(exact));
  };
  return {edge(minX), edge(minY), edge(maxX), edge(maxY)};
}

bool drawsImageDirectly(const CMatrix2D& world, bool hasClip, bool hasMask) {
  return world.getM11() == 1.0f && world.getM12() == 0.0f && world.getM21() == 0.0f && world.getM22() == 1.0f &&
         !hasClip && !hasMask;
}

bool buildRenderSurface(ISurface& out, const ISurface& image, const ISurface* mask, const CSourceRect& source,
                        const CMatrix2D& inverse, const CTargetRect& target, bool interpolate) {
  if (!image.getRow(0)) return true;
  if (mask && (!mask->getRow(0) || mask->getFormat() != kPixelFormatGrey || mask->getWidth() != image.getWidth() ||
               mask->getHeight() != image.getHeight()))
    return true;
  // (Edges at the ends of the int range would overflow an int.)
  const int64_t wide = int64_t{target.right} - target.left + 1;
  const int64_t tall = int64_t{target.bottom} - target.top + 1;
  if (wide <= 0 || tall <= 0 || wide > CSurface::kMaxSide || tall > CSurface::kMaxSide) return true;
  const int width = static_cast<int>(wide);
  const int height = static_cast<int>(tall);
  if (out.create(width, height, image.getFormat(), 0)) return true;

  // Source pixels outside the image are never read.
  const int left = std::max(source.left, 0);
  const int top = std::max(source.top, 0);
  const int right = std::min(source.right, image.getWidth() - 1);
  const int bottom = std::min(source.bottom, image.getHeight() - 1);
  const int bytes = image.getBytesPerPixel();
  const bool masked = mask && bytes == 4;

  // The start point in the matrix's own single precision, then fixed point.
  const float startX = inverse.getM11() * static_cast<float>(target.left) +
                       inverse.getM12() * static_cast<float>(target.top) + inverse.getTx() +
                       static_cast<float>(source.left);
  const float startY = inverse.getM21() * static_cast<float>(target.left) +
                       inverse.getM22() * static_cast<float>(target.top) + inverse.getTy() +
                       static_cast<float>(source.top);
  int64_t rowU = toFixed(startX);
  int64_t rowV = toFixed(startY);
  const int64_t columnStepU = toFixed(inverse.getM11());
  const int64_t columnStepV = toFixed(inverse.getM21());
  const int64_t rowStepU = toFixed(inverse.getM12());
  const int64_t rowStepV = toFixed(inverse.getM22());

  const CSampling sampling{image.getRow(0), image.getPitch(), masked ? mask->getRow(0) : nullptr,
                           masked ? mask->getPitch() : 0, left, top, right, bottom};
  const TSampleRow sampleRow = chooseSampleRow(bytes, interpolate, masked);
  out.lock();
  for (int y = 0; y < height; ++y, rowU += rowStepU, rowV += rowStepV) {
    sampleRow(out.getRow(y), width, rowU, rowV, columnStepU, columnStepV, sampling);
  }
  out.unlock();
  return false;
}
