#pragma once
// A pre-rendered font: glyph images in the file FACE_SIZE.rft, coverage
// (8-bit) or BGRA colour images.

#include <memory>

#include "render/image_loader.h"
#include "render/memory_surface.h"
#include "storage/file_factory.h"
#include "text/font.h"
#include "text/font_file_problem.h"

class CRenderedFont : public CFont {
 public:
  CRenderedFont(std::shared_ptr<IImageLoader> loaders, std::shared_ptr<CFileFactory> files, TFontLog log = {});

  // Fails for monochrome and when the file has neither a header nor the
  // glyph of "A" (a file that is there but reads as neither is told to
  // `log` once).
  bool open(const std::string& face, int charset, std::uint8_t size, bool bold, bool italic,
            bool monochrome) override;
  bool colour() const { return colour_; }

 protected:
  bool rasterise(std::uint16_t code, CGlyphBitmap& out) override;
  void glyphRefused(std::uint16_t code, const std::string& why) override;

 private:
  std::shared_ptr<IImageLoader> loaders_;
  std::shared_ptr<CFileFactory> files_;
  TFontLog log_;
  std::string name_;
  bool colour_ = false;
  CSurface work_;
};
