#pragma once
// CJpg: JPEG decoding through libjpeg from memory, with an optional second
// greyscale JPEG that supplies the alpha channel.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/image_loader.h"

class CJpg : public IImageLoader {
 public:
  // "jpg", "jpeg", "JPG", "JPEG".
  void getExtensions(std::vector<std::string>& extensions) const override;
  // Reads the whole stream and decodes it without alpha.
  bool load(ISurface* surface, CFile& stream) override;
  // Decodes a JPEG held in memory. A colour picture gives format 1 (fourth
  // byte 255), or format 2 with the alpha picture's grey values as alpha;
  // a greyscale picture gives format 0 and cannot take an alpha picture.
  // The alpha picture must have the main picture's size. True = failed
  // (not starting with the SOI marker, any decoding error of the data).
  [[nodiscard]] bool decode(ISurface* surface, const std::uint8_t* data, std::size_t size, const std::uint8_t* alphaData = nullptr,
              std::size_t alphaSize = 0);

 private:
  // The alpha picture, width x height grey bytes; kept between calls.
  std::vector<std::uint8_t> alphaScratch_;
};
