#include "render/render_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "render/pixel_format.h"
#include "render/surface.h"

namespace {

// value * 65536 truncated, pinned to the int range (far outside any image).
int64_t toFixed(double value) {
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

}  // namespace

CTargetRect mapImageBounds(const CMatrix2D& world, int width, int height) {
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
  return {static_cast<int>(minX), static_cast<int>(minY), static_cast<int>(maxX), static_cast<int>(maxY)};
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
  const int width = target.right - target.left + 1;
  const int height = target.bottom - target.top + 1;
  if (width <= 0 || height <= 0 || out.create(width, height, image.getFormat(), 0)) return true;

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

  out.lock();
  for (int y = 0; y < height; ++y, rowU += rowStepU, rowV += rowStepV) {
    uint8_t* to = out.getRow(y);
    int64_t u = rowU;
    int64_t v = rowV;
    for (int x = 0; x < width; ++x, u += columnStepU, v += columnStepV, to += bytes) {
      const int64_t column = u >> 16;
      const int64_t row = v >> 16;
      if (column < left || column > right || row < top || row > bottom) {
        std::fill(to, to + bytes, uint8_t{0});
        continue;
      }
      const int cx = static_cast<int>(column);
      const int cy = static_cast<int>(row);
      const uint8_t* p00 = image.getRow(cy) + cx * bytes;
      const uint8_t* m00 = masked ? mask->getRow(cy) + cx : nullptr;
      if (interpolate && cx + 1 <= right && cy + 1 <= bottom) {
        const CWeights w = bilinearWeights(u, v);
        const uint8_t* p01 = image.getRow(cy + 1) + cx * bytes;
        for (int b = 0; b < bytes; ++b)
          to[b] = static_cast<uint8_t>(mix(w, p00[b], p00[b + bytes], p01[b], p01[b + bytes]));
        if (masked) {
          const uint8_t* m01 = mask->getRow(cy + 1) + cx;
          const int m = mix(w, m00[0], m00[1], m01[0], m01[1]);
          to[3] = static_cast<uint8_t>(to[3] * (m + 1) >> 8);
        }
      } else {
        std::copy(p00, p00 + bytes, to);
        if (masked) to[3] = static_cast<uint8_t>(to[3] * (m00[0] + 1) >> 8);
      }
    }
  }
  out.unlock();
  return false;
}
