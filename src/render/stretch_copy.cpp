/*
 * Scales a rectangle of one 32-bit surface onto a rectangle of another. Requests that fail the
 * checks return silently with the destination untouched. A reduction below half size on either
 * axis goes through temporary half-size surfaces, by recursion, until one bilinear pass can finish
 * it.
 */
#include "render/stretch_copy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/memory_surface.h"
#include "render/surface.h"

namespace {

// Source coordinates count 65535 units per pixel but are split with >> 16: position 1.0 gives
// column 0 with fraction 255, a blend almost entirely of column 1.
constexpr int64_t kOne = 0xFFFF;

// top + floor((bottom - top) * f / 256), for every byte of two pixels.
inline int mix(int first, int second, int f) { return first + (((second - first) * f) >> 8); }

void bilinear(const ISurface& src, const CStretchSource& source, int dx, int dy, int dw, int dh, ISurface& dst) {
  const int lastColumn = src.getWidth() - 1;
  const int lastRow = src.getHeight() - 1;
  const auto su = static_cast<int64_t>(static_cast<double>(source.width) * kOne / dw);
  const auto sv = static_cast<int64_t>(static_cast<double>(source.height) * kOne / dh);
  const auto u0 = static_cast<int64_t>(static_cast<double>(su) * dx + static_cast<double>(source.x) * kOne);
  auto v = static_cast<int64_t>(static_cast<double>(sv) * dy + static_cast<double>(source.y) * kOne);
  for (int i = 0; i < dh; ++i, v += sv) {
    const int row = static_cast<int>(std::clamp<int64_t>(v >> 16, 0, lastRow));
    const int nextRow = std::min(row + 1, lastRow);
    const int fy = static_cast<int>((v >> 8) & 255);
    const uint8_t* top = src.getRow(row);
    const uint8_t* bottom = src.getRow(nextRow);
    uint8_t* out = dst.getRow(dy + i) + static_cast<size_t>(dx) * 4;
    for (int j = 0; j < dw; ++j) {
      const int64_t u = u0 + j * su;
      // The clamps keep reads inside the surface for any u; at the last column the neighbour is
      // the pixel itself.
      const int column = static_cast<int>(std::clamp<int64_t>(u >> 16, 0, lastColumn));
      const int nextColumn = std::min(column + 1, lastColumn);
      const int fx = static_cast<int>((u >> 8) & 255);
      for (int b = 0; b < 4; ++b) {
        const int upper = mix(top[column * 4 + b], top[nextColumn * 4 + b], fx);
        const int lower = mix(bottom[column * 4 + b], bottom[nextColumn * 4 + b], fx);
        out[j * 4 + b] = static_cast<uint8_t>(mix(upper, lower, fy));
      }
    }
  }
}

}  // namespace

void stretchCopy(const ISurface& src, const CStretchSource& wanted, int dx, int dy, int dw, int dh, ISurface& dst) {
  if (wanted.width <= 0.0f || wanted.height <= 0.0f || dw < 1 || dh < 1) return;
  if (src.getBytesPerPixel() != 4 || dst.getBytesPerPixel() != 4 || src.getWidth() <= 0 || src.getHeight() <= 0) return;
  // A destination rectangle that sticks out is refused whole, not clipped; the 64-bit sums cannot
  // overflow.
  if (dx < 0 || dy < 0 || int64_t{dx} + dw > dst.getWidth() || int64_t{dy} + dh > dst.getHeight()) return;
  // The part of the rectangle that lies on the source.
  CStretchSource source = wanted;
  // Clipping the source leaves the destination size alone, so the remaining part is stretched over
  // all of dw x dh.
  const float left = std::max(source.x, 0.0f);
  const float top = std::max(source.y, 0.0f);
  const float right = std::min(source.x + source.width, static_cast<float>(src.getWidth()));
  const float bottom = std::min(source.y + source.height, static_cast<float>(src.getHeight()));
  // The negated test also rejects NaN coordinates, since comparisons with NaN are false.
  if (!(right > left && bottom > top)) return;
  source = {left, top, right - left, bottom - top};

  // A bilinear pass reads only 2 x 2 pixels per output pixel and would skip source pixels here.
  // Both axes are halved together: 1000 to 100 goes through 500, 250 and 125.
  if (dw / source.width < 0.5f || dh / source.height < 0.5f) {
    CSurface half;
    const int halfWidth = static_cast<int>(std::ceil(source.width / 2));
    const int halfHeight = static_cast<int>(std::ceil(source.height / 2));
    if (half.create(halfWidth, halfHeight, src.getFormat(), 0)) return;
    // Rounding up keeps this ratio at 0.5 or more, so this call does not halve again.
    stretchCopy(src, source, 0, 0, halfWidth, halfHeight, half);
    stretchCopy(half, {0.0f, 0.0f, static_cast<float>(halfWidth), static_cast<float>(halfHeight)}, dx, dy, dw, dh,
                dst);
    return;
  }
  bilinear(src, source, dx, dy, dw, dh, dst);
}
