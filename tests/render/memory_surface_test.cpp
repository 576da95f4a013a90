/*
 * Checks CSurface's memory layout per format, its state after a refused create, and how colour
 * words map to bytes. A create that returns true has failed and must also have dropped the earlier
 * pixels.
 */
#include "render/memory_surface.h"

#include <gtest/gtest.h>

namespace {

TEST(MemorySurface, FormatsGiveTheirPixelSizeAndPitch) {
  struct Row {
    int format;
    int bytesPerPixel;
  };
  for (const Row& row : {Row{0, 1}, Row{1, 4}, Row{2, 4}}) {
    CSurface surface;
    // Rows are packed without padding: in format 1, 7 pixels of 4 bytes give a pitch of 28, and 3
    // rows give 84 bytes.
    ASSERT_FALSE(surface.create(7, 3, row.format, 1)) << row.format;
    EXPECT_EQ(surface.getWidth(), 7);
    EXPECT_EQ(surface.getHeight(), 3);
    EXPECT_EQ(surface.getFormat(), row.format);
    EXPECT_EQ(surface.getFlags(), 1);
    EXPECT_EQ(surface.getBytesPerPixel(), row.bytesPerPixel);
    EXPECT_EQ(surface.getPitch(), 7 * row.bytesPerPixel);
    EXPECT_EQ(surface.getByteSize(), 21 * row.bytesPerPixel);
    EXPECT_EQ(surface.getRow(2) - surface.getRow(0), 2 * surface.getPitch());
  }
}

TEST(MemorySurface, RefusedCreateLeavesNoPixels) {
  struct Row {
    int width, height, format;
  };
  // Unknown formats come first, then negative sides, one side over the limit, sides within the
  // limit but too large together, and a product that overflows 32 bits.
  for (const Row& row : {Row{4, 4, 3}, Row{4, 4, -1}, Row{-1, 4, 2}, Row{4, -5, 1}, Row{CSurface::kMaxSide + 1, 1, 0},
                         Row{CSurface::kMaxSide, CSurface::kMaxSide, 2}, Row{0x7FFFFFFF, 0x7FFFFFFF, 2}}) {
    CSurface surface;
    // Starts from a valid surface so that the refused create has pixels to drop.
    ASSERT_FALSE(surface.create(2, 2, 2, 0));
    EXPECT_TRUE(surface.create(row.width, row.height, row.format, 0)) << row.width << "x" << row.height;
    EXPECT_EQ(surface.getRow(0), nullptr);
    EXPECT_EQ(surface.getPixel(CPoint(0, 0)), 0xFFFFFFFFu);
    EXPECT_EQ(surface.getByteSize(), 0);
    surface.fill(1);  // no pixels: nothing to do, nothing to crash
    surface.clear();
  }
}

TEST(MemorySurface, GetPixelFillAndClear) {
  CSurface colour;
  ASSERT_FALSE(colour.create(3, 2, 2, 0));
  colour.fill(0x80112233);
  // The low byte of the word is stored first: 0x80112233 lies in memory as 33 22 11 80.
  EXPECT_EQ(colour.getRow(1)[2 * 4 + 0], 0x33);
  EXPECT_EQ(colour.getRow(1)[2 * 4 + 3], 0x80);
  EXPECT_EQ(colour.getPixel(CPoint(2, 1)), 0x80112233u);
  // Byte 4 is the lowest byte of pixel 1, so its word changes from 0x80112233 to 0x80112244.
  colour.getRow(0)[4] = 0x44;
  EXPECT_EQ(colour.getPixel(CPoint(1, 0)), 0x80112244u);
  colour.clear();
  EXPECT_EQ(colour.getPixel(CPoint(2, 1)), 0u);

  CSurface grey;
  ASSERT_FALSE(grey.create(5, 1, 0, 0));
  // One-byte pixels keep the low byte of the value.
  grey.fill(0x1234);
  EXPECT_EQ(grey.getPixel(CPoint(4, 0)), 0x34u);
}

}  // namespace
