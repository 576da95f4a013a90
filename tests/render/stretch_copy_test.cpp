#include "render/stretch_copy.h"

#include <gtest/gtest.h>

#include "render/memory_surface.h"
#include "render/pixel_format.h"

namespace {

uint32_t pixelAt(const CSurface& surface, int x, int y) { return surface.getPixel(CPoint(x, y)); }

CSurface& makeSurface(CSurface& surface, int width, int height, uint32_t (*colour)(int x, int y)) {
  EXPECT_FALSE(surface.create(width, height, kPixelFormatOpaque, 0));
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(surface.getRow(y));
    for (int x = 0; x < width; ++x) row[x] = colour(x, y);
  }
  return surface;
}

TEST(StretchCopy, SameSizeCopiesAndHalfSizeInterpolates) {
  CSurface source;
  makeSurface(source, 4, 2, [](int x, int y) { return 0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(y * 100); });
  CSurface same;
  ASSERT_FALSE(same.create(4, 2, kPixelFormatOpaque, 0));
  stretchCopy(source, {0, 0, 4, 2}, 0, 0, 4, 2, same);
  // One pixel is 0xFFFF, not 0x10000: each step falls just short of the
  // next source pixel and takes 255/256 of it.
  EXPECT_EQ(pixelAt(same, 0, 0), 0xFF000000u);
  EXPECT_EQ(pixelAt(same, 3, 1), 0xFF770063u);
  EXPECT_EQ(pixelAt(same, 1, 0), 0xFF270000u);  // 0 + (40 * 255 >> 8)

  CSurface half;
  ASSERT_FALSE(half.create(2, 1, kPixelFormatOpaque, 0));
  stretchCopy(source, {0, 0, 4, 2}, 0, 0, 2, 1, half);
  EXPECT_EQ(pixelAt(half, 0, 0), 0xFF000000u);
  EXPECT_EQ(pixelAt(half, 1, 0), 0xFF4F0000u);  // column 1 + 255/256 of the way to 2
}

TEST(StretchCopy, ReductionsBelowHalfGoByHalvings) {
  // Blue 0, 10, ... 70 across 8 pixels down to 2: halved first to
  // 0, 19, 39, 59, then 4 to 2 gives 19 + (20 * 255 >> 8) = 38, where one
  // step from 8 would have given 30 + (10 * 255 >> 8) = 39.
  CSurface source;
  makeSurface(source, 8, 1, [](int x, int) { return 0xFF000000u | uint32_t(x * 10); });
  CSurface target;
  ASSERT_FALSE(target.create(2, 1, kPixelFormatOpaque, 0));
  stretchCopy(source, {0, 0, 8, 1}, 0, 0, 2, 1, target);
  EXPECT_EQ(pixelAt(target, 0, 0), 0xFF000000u);
  EXPECT_EQ(pixelAt(target, 1, 0), 0xFF000026u);
}

TEST(StretchCopy, BadRequestsLeaveTheDestinationAndNeverReadOutside) {
  CSurface source;
  makeSurface(source, 8, 8, [](int, int) { return 0xFF123456u; });
  CSurface target;
  ASSERT_FALSE(target.create(4, 4, kPixelFormatOpaque, 0));
  struct Case {
    const char* what;
    CStretchSource from;
    int dx, dy, dw, dh;
  };
  const Case untouched[] = {
      {"empty source", {0, 0, 0, 8}, 0, 0, 4, 4},
      {"empty destination", {0, 0, 8, 8}, 0, 0, 0, 4},
      {"destination beyond the target", {0, 0, 8, 8}, 2, 2, 4, 4},
      {"source wholly off the picture", {20, 20, 8, 8}, 0, 0, 4, 4},
  };
  for (const Case& c : untouched) {
    SCOPED_TRACE(c.what);
    target.fill(0xFF000000u);
    stretchCopy(source, c.from, c.dx, c.dy, c.dw, c.dh, target);
    EXPECT_EQ(pixelAt(target, 0, 0), 0xFF000000u);
    EXPECT_EQ(pixelAt(target, 3, 3), 0xFF000000u);
  }
  // A rectangle reaching beyond the picture (a cropped scene) is read as
  // the part on it.
  target.fill(0);
  stretchCopy(source, {-4, -4, 16, 16}, 0, 0, 4, 4, target);
  EXPECT_EQ(pixelAt(target, 0, 0), 0xFF123456u);
  EXPECT_EQ(pixelAt(target, 3, 3), 0xFF123456u);
}

}  // namespace
