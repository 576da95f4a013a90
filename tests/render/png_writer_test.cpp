/*
 * Writes small known pictures as PNG, decodes them again and compares size, alpha flag and pixels.
 * The write calls return true on failure, so success is asserted with ASSERT_FALSE. Pictures go in
 * either as raw 32-bit words with a pitch in bytes, straight to a named file, or as a surface
 * encoded into a growing memory sink that is then written to an open stdio file. Files are made in
 * a temporary folder local to each test.
 */
#include "render/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/files.h"
#include "render/memory_surface.h"
#include "render/pixel_format.h"
#include "support/png_decode.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// 3x2 pixels in memory order B, G, R, A, in rows of 4 words (one word of
// padding that must not reach the file).
const std::vector<uint32_t> kFrame = {
    0x80112233, 0xFF445566, 0x00778899, 0xDEADBEEF,
    0x01FF0000, 0x7F00FF00, 0xFE0000FF, 0xDEADBEEF,
};

std::vector<uint8_t> expectedRgba(bool withAlpha) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // Steps by 4 words a row but takes 3, so the padding word is skipped. As a little-endian
      // word, B, G, R, A reads 0xAARRGGBB: 0x80112233 gives 11 22 33, then 80, or FF without
      // alpha.
      const uint32_t p = kFrame[static_cast<size_t>(y * 4 + x)];
      rgba.insert(rgba.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                               static_cast<uint8_t>(withAlpha ? p >> 24 : 0xFF)});
    }
  return rgba;
}

TEST(PngWriter, WritesThePixelsWithOrWithoutAlpha) {
  TempFolder folder;
  for (bool withAlpha : {false, true}) {
    SCOPED_TRACE(withAlpha);
    const fs::path path = folder.path() / (withAlpha ? "alpha.png" : "plain.png");
    // The pitch is in bytes: 16 is 4 words, of which 3 pixels use 12.
    ASSERT_FALSE(writePng(path.string(), kFrame.data(), 3, 2, 16, withAlpha));
    const DecodedPng image = decodePng(path);
    ASSERT_FALSE(image.failed);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.hasAlpha, withAlpha);
    EXPECT_EQ(image.rgba, expectedRgba(withAlpha));
  }
}

TEST(PngWriter, TakesEngineNames) {
  TempFolder folder(true);
  fs::create_directory(folder.path() / "Shots");
  platform::forgetFolderListings();
  // Backslash and lower-case folder name must still resolve to the existing "Shots" folder, where
  // the file is then looked for.
  ASSERT_FALSE(writePng("shots\\snap.png", kFrame.data(), 3, 2, 16, false));
  EXPECT_FALSE(decodePng(folder.path() / "Shots" / "snap.png").failed);
}

TEST(PngWriter, FailsWithoutLeavingAFile) {
  TempFolder folder;
  EXPECT_TRUE(writePng((folder.path() / "missing" / "a.png").string(), kFrame.data(), 3, 2, 16, false));
  const std::string path = (folder.path() / "a.png").string();
  // Three pixels need 12 bytes a row, so 8 is refused.
  EXPECT_TRUE(writePng(path, kFrame.data(), 3, 2, 8, false)) << "a pitch shorter than a row";
  EXPECT_TRUE(writePng(path, kFrame.data(), 0, 2, 16, false));
  EXPECT_TRUE(writePng(path, nullptr, 3, 2, 16, false));
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace

namespace {

TEST(PngSink, GrowsByDoublingAndKeepsWhatItHeld) {
  CPngSink sink;
  EXPECT_EQ(sink.capacity(), CPngSink::kInitialCapacity);
  std::vector<uint8_t> first(100000, 7);
  sink.append(first.data(), first.size());
  EXPECT_EQ(sink.capacity(), CPngSink::kInitialCapacity);
  // 2400 bytes free: 250000 more need two doublings.
  std::vector<uint8_t> second(250000, 9);
  sink.append(second.data(), second.size());
  // With 102400 to start, 204800 is still below the 350000 needed and 409600 is enough.
  EXPECT_EQ(sink.capacity(), 4 * CPngSink::kInitialCapacity);
  ASSERT_EQ(sink.size(), 350000u);
  // The bytes on both sides of the join show that growing kept the old content and appended right
  // after it.
  EXPECT_EQ(sink.data()[99999], 7);
  EXPECT_EQ(sink.data()[100000], 9);
  EXPECT_EQ(sink.data()[349999], 9);
}

TEST(PngWriter, SurfacesOfEachFormatWithTextChunks) {
  TempFolder folder;
  struct Case {
    int format;
    bool alpha;
  };
  for (const Case c : {Case{kPixelFormatGrey, false}, Case{kPixelFormatOpaque, false}, Case{kPixelFormatAlpha, true}}) {
    SCOPED_TRACE(c.format);
    CSurface surface;
    ASSERT_FALSE(surface.create(3, 2, c.format, 0));
    surface.fill(0x80112233u);
    CPngSink sink;
    ASSERT_FALSE(writePng(surface, sink, 9, {{"Title", "velmora"}}));
    const fs::path path = folder.path() / ("f" + std::to_string(c.format) + ".png");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_FALSE(writeSinkAndClose(sink, out));
    const DecodedPng image = decodePng(path);
    ASSERT_FALSE(image.failed);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.hasAlpha, c.alpha);
    const uint8_t* p = image.pixel(2, 1);
    if (c.format == kPixelFormatGrey) {
      // Grey holds one byte per pixel, here the fill's low byte 0x33, which decodes into each
      // colour channel.
      EXPECT_EQ(p[0], 0x33);
      EXPECT_EQ(p[2], 0x33);
    } else {
      EXPECT_EQ(p[0], 0x11);
      EXPECT_EQ(p[2], 0x33);
      EXPECT_EQ(p[3], c.alpha ? 0x80 : 0xFF);
    }
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    // The explicit length 17 (4 + 5 + 1 + 7) keeps the zero between keyword and text; without it
    // the string would end at "Title".
    EXPECT_NE(bytes.str().find(std::string("tEXtTitle\0velmora", 17)), std::string::npos);
  }
  // Never created, so it has no pixels to write and the call must report failure.
  CSurface empty;
  CPngSink sink;
  EXPECT_TRUE(writePng(empty, sink, -1));
}

}  // namespace
