#pragma once
// Helpers for the image loader tests: fixture bytes, decoding from memory,
// the RGBA reference decodes (PAM) and pixel comparison.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "render/image_loader.h"
#include "render/image_memory_file.h"
#include "render/memory_surface.h"
#include "support/real_fixtures.h"

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline bool loadBytes(IImageLoader& loader, ISurface* surface, const std::vector<std::uint8_t>& bytes) {
  CImageMemoryFile stream(bytes.data(), bytes.size());
  return loader.load(surface, stream);
}

// A picture as R, G, B, A bytes per pixel.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Reads an 8-bit RGB_ALPHA PAM; width 0 when it cannot.
inline RgbaImage readPam(const std::string& path) {
  const std::vector<std::uint8_t> bytes = readBytes(path);
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t end = text.find("ENDHDR\n");
  RgbaImage image;
  if (end == std::string::npos) return image;
  std::istringstream header(text.substr(0, end));
  for (std::string key; header >> key;) {
    if (key == "WIDTH") header >> image.width;
    if (key == "HEIGHT") header >> image.height;
  }
  const std::size_t start = end + 7;
  const std::size_t size = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
  if (bytes.size() < start + size) return RgbaImage{};
  image.rgba.assign(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(start + size));
  return image;
}

// The surface as RGBA: grey repeated into R, G, B; format 1's fourth byte
// taken as it is, so that callers see what the loader wrote there.
inline RgbaImage toRgba(const ISurface& surface) {
  RgbaImage image{surface.getWidth(), surface.getHeight(), {}};
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = surface.getRow(y);
    for (int x = 0; x < image.width; ++x) {
      if (surface.getFormat() == 0) {
        image.rgba.insert(image.rgba.end(), {row[x], row[x], row[x], 255});
      } else {
        const std::uint8_t* pixel = row + x * 4;
        image.rgba.insert(image.rgba.end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
      }
    }
  }
  return image;
}

// Largest per-channel difference over the first `channels` channels of
// each pixel, or 256 when the sizes differ.
inline int maxDifference(const RgbaImage& a, const RgbaImage& b, int channels = 4) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return 256;
  int worst = 0;
  for (std::size_t i = 0; i < a.rgba.size(); ++i)
    if (static_cast<int>(i % 4) < channels) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
  return worst;
}
