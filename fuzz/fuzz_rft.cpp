// The pre-rendered font reader on arbitrary file bytes: opening the font
// (header or glyph "A") and reading a few glyphs of every range must end
// cleanly, whatever the index says.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "render/image_loaders.h"
#include "render/png_loader.h"
#include "storage/file_factory.h"
#include "text/rendered_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = [] {
    char pattern[] = "/tmp/velmora-fuzz-rft-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  static int round = 0;
  // A new name each time: version 3 charsets are remembered per file name.
  const std::string face = folder + "/f" + std::to_string(round++ % 1000);
  const std::string path = face + "_16.rft";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  auto files = std::make_shared<CFileFactory>();
  auto loaders = std::make_shared<CImageLoaders>(files);
  loaders->addLoader(std::make_shared<CPng>());
  CRenderedFont font(loaders, files);
  for (int encoding : {0, 2}) {
    font.setEncoding(encoding);
    if (font.open(face, 128, 16, false, false, false)) continue;
    CGlyphBitmap glyph;
    for (std::uint16_t code : {0x20, 0x21, 0x41, 0x7E, 0xA1, 0x3000, 0x3042, 0x8140, 0x82A0, 0xE040, 0xF9FC, 0xFFFF})
      if (!font.glyph(code, glyph) && glyph.bitmap) {
        volatile std::uint8_t last = glyph.bitmap[(glyph.rows - 1) * glyph.pitch + glyph.width * glyph.bytesPerPixel - 1];
        (void)last;
      }
  }
  std::remove(path.c_str());
  return 0;
}
