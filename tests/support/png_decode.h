#pragma once
// Decodes a PNG file with libpng itself, independently of the engine's own
// writer and loaders: for tests that check what the engine wrote.

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

struct DecodedPng {
  bool failed = true;
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel: R, G, B, A

  const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

inline DecodedPng decodePng(const std::filesystem::path& path) {
  DecodedPng result;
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

// Whether the pixel is the colour 0xRRGGBB, give or take the rounding of a
// blend (a channel may come out one lower).
inline bool isNearColour(const DecodedPng& image, int x, int y, uint32_t rgb) {
  const uint8_t* p = image.pixel(x, y);
  for (int channel = 0; channel < 3; ++channel) {
    const int want = static_cast<int>(rgb >> (16 - 8 * channel) & 0xFF);
    if (p[channel] > want || p[channel] + 1 < want) return false;
  }
  return true;
}

// Pixels of the rectangle [x0, x1) x [y0, y1) within a distance of 40 of
// the colour 0xRRGGBB: text and shapes, smoothed edges aside.
inline int pixelsNear(const DecodedPng& image, int x0, int y0, int x1, int y1, uint32_t rgb) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = image.pixel(x, y);
      const int dr = p[0] - int(rgb >> 16 & 255), dg = p[1] - int(rgb >> 8 & 255), db = p[2] - int(rgb & 255);
      if (dr * dr + dg * dg + db * db < 40 * 40) ++n;
    }
  }
  return n;
}
