/*
 * Checks the steps for drawing a transformed image: drawsImageDirectly tells whether the image can
 * be used as it is, mapImageBounds finds the target rectangle, and buildRenderSurface fills a
 * surface of that size. Bounds are computed with the forward matrix, while the pixels are sampled
 * through its inverse, which the caller supplies. Rectangles include their right and bottom edges,
 * so {0, 0, 2, 1} is 3 x 2. As with surface creation, a true result means failure.
 */
#include "render/render_surface.h"

#include <gtest/gtest.h>

#include <utility>

#include <cstring>

#include "render/memory_surface.h"

namespace {

// Copies four bytes in memory order, so it suits only formats with 4 bytes per pixel. The
// coordinates are not checked and must lie inside the surface.
void setPixel(CSurface& surface, int x, int y, uint32_t value) { std::memcpy(surface.getRow(y) + x * 4, &value, 4); }
uint32_t pixelAt(const ISurface& surface, int x, int y) { return surface.getPixel(CPoint(x, y)); }

// A 90-degree clockwise turn of an image h pixels high: (x, y) -> (h - y, x).
CMatrix2D quarterTurn(float h) { return CMatrix2D(0, -1, h, 1, 0, 0); }
// Undoes quarterTurn for the same h: from X = h - y and Y = x follow x = Y and y = h - X. The
// third and sixth arguments are the shifts in x and y.
CMatrix2D quarterTurnInverse(float h) { return CMatrix2D(0, 1, 0, -1, 0, h); }

TEST(RenderSurface, OnlyAPureMoveIsDrawnFromTheImage) {
  struct Row {
    CMatrix2D world;
    bool clip;
    bool mask;
    bool direct;
  };
  // The second row shows that a fractional shift still counts as a pure move; a turn, a scale, a
  // clip or a mask each rules out direct drawing.
  const Row rows[] = {
      {CMatrix2D(), false, false, true},     {CMatrix2D(1, 0, 0.5f, 0, 1, 10.5f), false, false, true},
      {quarterTurn(2), false, false, false}, {CMatrix2D(2, 0, 0, 0, 2, 0), false, false, false},
      {CMatrix2D(), true, false, false},     {CMatrix2D(), false, true, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(drawsImageDirectly(row.world, row.clip, row.mask), row.direct)
        << row.world.getM11() << " " << row.world.getM12() << " " << row.world.getTx();
}

TEST(RenderSurface, BoundsAreThoseOfThePixelCentresTruncated) {
  struct Row {
    CMatrix2D world;
    CTargetRect expected;
  };
  // For a 10 x 5 image the centres run from 0.5 to 9.5 and from 0.5 to 4.5. Shifted by 0.5 they
  // span 1.0 to 10.0, hence left 1 and right 10; doubled they span 1 to 19 and 1 to 9.
  const Row rows[] = {
      {CMatrix2D(), {0, 0, 9, 4}},
      {CMatrix2D(1, 0, 0.5f, 0, 1, 0.25f), {1, 0, 10, 4}},
      {CMatrix2D(1, 0, -3.0f, 0, 1, 0), {-2, 0, 6, 4}},  // -2.5 truncates towards zero
      {quarterTurn(5), {0, 0, 4, 9}},
      {CMatrix2D(2, 0, 0, 0, 2, 0), {1, 1, 19, 9}},
      // Corners beyond the int range stay at its ends.
      {CMatrix2D(1e9f, 0, 0, 0, -1e9f, 0), {500000000, -2147483647 - 1, 2147483647, -500000000}},
  };
  for (const Row& row : rows) {
    const CTargetRect r = mapImageBounds(row.world, 10, 5);
    EXPECT_EQ(r.left, row.expected.left);
    EXPECT_EQ(r.top, row.expected.top);
    EXPECT_EQ(r.right, row.expected.right);
    EXPECT_EQ(r.bottom, row.expected.bottom);
  }
}

// A 3 x 2 image whose six pixels all differ, with low bytes from 0x10 at (0, 0) to 0x60 at (2, 1),
// so a pixel fetched from the wrong place shows up.
class RenderSurfaceImage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(image.create(3, 2, 2, 0));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) setPixel(image, x, y, 0xFF000000u | static_cast<uint32_t>(0x10 * (y * 3 + x + 1)));
  }
  CSurface image;
  CSurface out;
};

TEST_F(RenderSurfaceImage, IdentityCopiesEvenWhenInterpolating) {
  for (bool interpolate : {false, true}) {
    // At whole positions both fractions are 0: the pixel itself weighs 256 and its neighbours 1
    // each, and a byte times 1, shifted right by 8, is 0. Interpolation therefore gives an exact
    // copy.
    ASSERT_FALSE(buildRenderSurface(out, image, nullptr, {0, 0, 2, 1}, CMatrix2D(), {0, 0, 2, 1}, interpolate));
    ASSERT_EQ(out.getWidth(), 3);
    ASSERT_EQ(out.getHeight(), 2);
    EXPECT_EQ(out.getFormat(), 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(pixelAt(out, x, y), pixelAt(image, x, y)) << x << "," << y;
  }
}

TEST_F(RenderSurfaceImage, QuarterTurnSamplesThroughTheInverseFromPixelCorners) {
  // Turning swaps the sides: the bounds are {0, 0, 1, 2}, two wide and three high.
  const CTargetRect bounds = mapImageBounds(quarterTurn(2), 3, 2);
  ASSERT_FALSE(buildRenderSurface(out, image, nullptr, {0, 0, 2, 1}, quarterTurnInverse(2), bounds, true));
  ASSERT_EQ(out.getWidth(), 2);
  ASSERT_EQ(out.getHeight(), 3);
  // Target (X, Y) samples image (Y, 2 - X): column 0 falls on the image's
  // bottom edge, outside it.
  for (int y = 0; y < 3; ++y) {
    // Samples outside the source come out as 0, transparent black, and are not taken from the
    // nearest edge.
    EXPECT_EQ(pixelAt(out, 0, y), 0u);
    EXPECT_EQ(pixelAt(out, 1, y), pixelAt(image, y, 1));
  }
}

TEST_F(RenderSurfaceImage, ClipRectangleIsTheSourceAndItsOriginTheStart) {
  // Only the middle column; the second target column falls outside it.
  ASSERT_FALSE(buildRenderSurface(out, image, nullptr, {1, 0, 1, 1}, CMatrix2D(), {0, 0, 1, 1}, false));
  EXPECT_EQ(pixelAt(out, 0, 0), pixelAt(image, 1, 0));
  EXPECT_EQ(pixelAt(out, 0, 1), pixelAt(image, 1, 1));
  // This would be image column 2, which exists, but the source rectangle ends at column 1.
  EXPECT_EQ(pixelAt(out, 1, 0), 0u);
}

TEST(RenderSurface, BilinearWeightsMixTheFourNeighbours) {
  // Every byte of a pixel has values of its own, so that bytes mixed with
  // the wrong neighbour or weight show.
  const uint32_t p00 = 0x0A141E28, p10 = 0xC8B4A08C, p01 = 0x64503C28, p11 = 0xFFF0E1D2;
  for (int format : {1, 2}) {
    CSurface image;
    ASSERT_FALSE(image.create(2, 2, format, 0));
    setPixel(image, 0, 0, p00);
    setPixel(image, 1, 0, p10);
    setPixel(image, 0, 1, p01);
    setPixel(image, 1, 1, p11);
    CSurface out;
    // Four times the size: target (x, y) samples u = x / 4, v = y / 4.
    ASSERT_FALSE(buildRenderSurface(out, image, nullptr, {0, 0, 1, 1}, CMatrix2D(0.25f, 0, 0, 0, 0.25f, 0),
                                    {0, 0, 7, 7}, true));
    EXPECT_EQ(out.getFormat(), format);
    for (const auto& [x, y] : {std::pair{1, 0}, {2, 1}, {3, 3}, {0, 2}}) {
      // The fraction in 256ths: x / 4 * 256 = 64x. The points tested stay below 4, so they all lie
      // between the same four pixels.
      const int fx = x * 64, fy = y * 64;
      // At (1, 0), fx is 64 and fy is 0, giving the weights 192, 65, 1 and 1.
      const int w00 = ((255 - fx) * (256 - fy) >> 8) + 1, w10 = (fx * (256 - fy) >> 8) + 1;
      const int w01 = ((255 - fx) * (fy + 1) >> 8) + 1, w11 = (fx * (fy + 1) >> 8) + 1;
      uint32_t expected = 0;
      for (int b = 0; b < 4; ++b) {
        const auto byte = [b](uint32_t pixel) { return static_cast<int>(pixel >> (8 * b) & 255); };
        // Each product is shifted before the sum, and the order matters. For the low byte at (1,
        // 0), 40 * 192 and 140 * 65 give 30 + 35 = 65, with nothing from the other two; adding
        // first and shifting once would give 66.
        const int mixed = (byte(p00) * w00 >> 8) + (byte(p10) * w10 >> 8) + (byte(p01) * w01 >> 8) +
                          (byte(p11) * w11 >> 8);
        expected |= static_cast<uint32_t>(mixed) << (8 * b);
      }
      EXPECT_EQ(pixelAt(out, x, y), expected) << x << ", " << y;
    }
    // The last column and row have no right-hand or lower neighbour: nearest
    // pixel.
    EXPECT_EQ(pixelAt(out, 7, 0), p10);
    // Target 7 samples at 1.75, which falls in the last column or row, so the fraction is dropped.
    EXPECT_EQ(pixelAt(out, 0, 7), p01);
  }
}

TEST(RenderSurface, MaskScalesTheAlphaByte) {
  CSurface image;
  CSurface mask;
  ASSERT_FALSE(image.create(3, 1, 2, 0));
  // The mask is format 0, with one byte per pixel, unlike the 4-byte image.
  ASSERT_FALSE(mask.create(3, 1, 0, 0));
  image.fill(0xC8102030);
  mask.getRow(0)[0] = 0;
  mask.getRow(0)[1] = 127;
  mask.getRow(0)[2] = 255;
  CSurface out;
  // A mask value m multiplies alpha by m + 1 and shifts right by 8, so 255 keeps it exactly and 0
  // clears it. The colour bytes stay unscaled.
  ASSERT_FALSE(buildRenderSurface(out, image, &mask, {0, 0, 2, 0}, CMatrix2D(), {0, 0, 2, 0}, false));
  EXPECT_EQ(pixelAt(out, 0, 0), 0x00102030u);                          // 200 * 1 >> 8
  EXPECT_EQ(pixelAt(out, 1, 0), (200u * 128 >> 8) << 24 | 0x102030u);  // 100
  EXPECT_EQ(pixelAt(out, 2, 0), 0xC8102030u);                          // 200 * 256 >> 8
}

TEST(RenderSurface, RefusesWhatItCannotReadSafely) {
  CSurface empty;
  CSurface image;
  CSurface smallMask;
  CSurface out;
  ASSERT_FALSE(image.create(4, 4, 2, 0));
  ASSERT_FALSE(smallMask.create(2, 2, 0, 0));
  EXPECT_TRUE(buildRenderSurface(out, empty, nullptr, {0, 0, 3, 3}, CMatrix2D(), {0, 0, 3, 3}, true));
  // The mask has to cover the image: 2 x 2 is refused for a 4 x 4 source.
  EXPECT_TRUE(buildRenderSurface(out, image, &smallMask, {0, 0, 3, 3}, CMatrix2D(), {0, 0, 3, 3}, true));
  // Right edge -1 with left edge 0 is a width of -1 - 0 + 1 = 0.
  EXPECT_TRUE(buildRenderSurface(out, image, nullptr, {0, 0, 3, 3}, CMatrix2D(), {0, 0, -1, 3}, true));
  // Edges at the ends of the int range: no surface that wide, no overflow.
  EXPECT_TRUE(buildRenderSurface(out, image, nullptr, {0, 0, 3, 3}, CMatrix2D(),
                                 {-2147483647 - 1, 0, 2147483647, 3}, true));
  // Here the edges are reversed. In 32-bit arithmetic bottom - top + 1 would wrap round to 2, a
  // believable height, while the width in the case before would wrap to 0.
  EXPECT_TRUE(buildRenderSurface(out, image, nullptr, {0, 0, 3, 3}, CMatrix2D(),
                                 {0, 2147483647, 3, -2147483647 - 1}, true));
  // A source rectangle larger than the image reads only the image.
  ASSERT_FALSE(buildRenderSurface(out, image, nullptr, {-5, -5, 100, 100}, CMatrix2D(), {0, 0, 1, 1}, true));
}

}  // namespace
