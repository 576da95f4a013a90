/*
 * Writes a small frame with writePng, reads it back with decodePng and compares the pixels. The
 * source rows are wider than the picture, so a mistake with the pitch would bring the padding word
 * into the result. writePng returns true on failure, and the last test checks that refused calls
 * leave no file.
 */
#include "render/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/files.h"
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

// Reorders the words to the R, G, B, A bytes a decoder returns: 0x80112233 becomes 11 22 33 80
// with alpha and 11 22 33 FF without.
std::vector<uint8_t> expectedRgba(bool withAlpha) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // Rows are 4 words apart although 3 are used, so the padding word is skipped.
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
    // The pitch is in bytes: 4 words make 16, while the 3 pixels of a row take 12.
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
  // The name has a backslash and a lower-case folder, yet must reach the existing "Shots" folder.
  ASSERT_FALSE(writePng("shots\\snap.png", kFrame.data(), 3, 2, 16, false));
  EXPECT_FALSE(decodePng(folder.path() / "Shots" / "snap.png").failed);
}

TEST(PngWriter, FailsWithoutLeavingAFile) {
  TempFolder folder;
  EXPECT_TRUE(writePng((folder.path() / "missing" / "a.png").string(), kFrame.data(), 3, 2, 16, false));
  // Shared by the three refused calls below, so one check at the end covers them.
  const std::string path = (folder.path() / "a.png").string();
  EXPECT_TRUE(writePng(path, kFrame.data(), 3, 2, 8, false)) << "a pitch shorter than a row";
  EXPECT_TRUE(writePng(path, kFrame.data(), 0, 2, 16, false));
  EXPECT_TRUE(writePng(path, nullptr, 3, 2, 16, false));
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
