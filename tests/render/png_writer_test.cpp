#include "render/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct Decoded {
  bool failed = true;
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, R, G, B, A
};

// Decodes with libpng itself, independently of the writer.
Decoded decode(const fs::path& path) {
  Decoded result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
  result.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.rgba.resize(PNG_IMAGE_SIZE(image));
  result.failed = !png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr);
  return result;
}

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
    ASSERT_FALSE(writePng(path.string(), kFrame.data(), 3, 2, 16, withAlpha));
    const Decoded image = decode(path);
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
  ASSERT_FALSE(writePng("shots\\snap.png", kFrame.data(), 3, 2, 16, false));
  EXPECT_FALSE(decode(folder.path() / "Shots" / "snap.png").failed);
}

TEST(PngWriter, FailsWithoutLeavingAFile) {
  TempFolder folder;
  EXPECT_TRUE(writePng((folder.path() / "missing" / "a.png").string(), kFrame.data(), 3, 2, 16, false));
  const std::string path = (folder.path() / "a.png").string();
  EXPECT_TRUE(writePng(path, kFrame.data(), 3, 2, 8, false)) << "a pitch shorter than a row";
  EXPECT_TRUE(writePng(path, kFrame.data(), 0, 2, 16, false));
  EXPECT_TRUE(writePng(path, nullptr, 3, 2, 16, false));
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
