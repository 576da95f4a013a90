#include "text/font.h"

#include <algorithm>

bool CFont::glyph(std::uint16_t code, CGlyphBitmap& out) {
  out = CGlyphBitmap{};
  if (rasterise(code, out)) return true;
  if (!out.bitmap || out.width <= 0 || out.rows <= 0) {
    const int advance = out.advance, cell = out.cellHeight;
    blank(out, advance, cell);
  }
  out.left = std::max(out.left, 0);
  out.top = std::max(out.top, 0);
  out.advance = std::max(out.advance, out.left + out.width);
  out.cellHeight = std::max(out.cellHeight, out.top + out.rows);
  return false;
}

void CFont::blank(CGlyphBitmap& out, int advance, int cellHeight) {
  out = CGlyphBitmap{};
  out.advance = advance;
  out.cellHeight = cellHeight;
}
