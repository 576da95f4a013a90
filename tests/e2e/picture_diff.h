#pragma once
// Comparing a snapshot with its golden picture, and the pictures written
// when they differ.

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/png_decode.h"

// Writes RGBA pixels as a PNG; false on success.
inline bool writeRgbaPng(const std::filesystem::path& path, const DecodedPng& picture) {
  std::filesystem::create_directories(path.parent_path());
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  return !png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr);
}

struct PictureDifference {
  long pixels = 0;          // pixels that differ in any channel
  int firstX = -1, firstY = -1;
  DecodedPng picture;       // differing pixels red, the rest the golden dimmed
};

// Pixel-exact comparison; pictures of different sizes differ everywhere.
inline PictureDifference comparePictures(const DecodedPng& golden, const DecodedPng& actual) {
  PictureDifference result;
  if (golden.width != actual.width || golden.height != actual.height) {
    result.pixels = std::max<long>(1, long(actual.width) * actual.height);
    result.picture = actual;
    return result;
  }
  result.picture = golden;
  result.picture.failed = false;
  for (int y = 0; y < golden.height; ++y) {
    for (int x = 0; x < golden.width; ++x) {
      const uint8_t* want = golden.pixel(x, y);
      const uint8_t* got = actual.pixel(x, y);
      uint8_t* out = &result.picture.rgba[(static_cast<size_t>(y) * golden.width + x) * 4];
      if (std::equal(want, want + 4, got)) {
        for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(want[c] / 4);
        out[3] = 255;
        continue;
      }
      if (result.pixels++ == 0) {
        result.firstX = x;
        result.firstY = y;
      }
      out[0] = 255;
      out[1] = out[2] = 0;
      out[3] = 255;
    }
  }
  return result;
}
