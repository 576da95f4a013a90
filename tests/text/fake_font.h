#pragma once
// A font whose one glyph is a bitmap the test chooses, and a memory page
// factory: for the renderer and painter tests.

#include <memory>
#include <vector>

#include "render/memory_surface.h"
#include "text/font.h"
#include "text/font_renderer.h"

class CFakeFont : public CFont {
 public:
  std::vector<std::uint8_t> pixels;
  CGlyphBitmap shape;  // bitmap filled in from `pixels`
  int opened = 0;
  int rendered = 0;  // glyphs asked for

  CFakeFont() {
    underlineSize_ = 2;
    underlineRow_ = 20;
    strikeoutSize_ = 1;
    strikeoutRow_ = 12;
  }
  bool open(const std::string& face, int, std::uint8_t size, bool, bool, bool) override {
    ++opened;
    if (face == "refuse") return true;
    size_ = size;
    return false;
  }

 protected:
  bool rasterise(std::uint16_t code, CGlyphBitmap& out) override {
    ++rendered;
    if (code == 0xFFFF) return true;
    out = shape;
    out.bitmap = pixels.empty() || code == 32 ? nullptr : pixels.data();
    if (code == 32) out.width = out.rows = 0;
    return false;
  }
};

inline CFontRenderer::TSurfaceFactory memoryPages() {
  return [] { return std::make_shared<CSurface>(); };
}

// The 4 bytes (B, G, R, A) of a pixel of a glyph's rectangle.
inline const std::uint8_t* glyphPixel(const CFontRenderer::CClippedSurface& glyph, int x, int y) {
  return glyph.surface->getRow(glyph.rect.getY() + y) + 4 * (glyph.rect.getX() + x);
}
