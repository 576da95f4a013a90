/*
 * Wraps each font's own rasterise step so that a successful glyph has a cell that encloses its
 * bitmap.
 */
#include "text/font.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "geometry/saturate.h"

bool CFont::glyph(std::uint16_t code, CGlyphBitmap& out) {
  out = CGlyphBitmap{};
  if (rasterise(code, out)) return true;
  if (!out.bitmap || out.width <= 0 || out.rows <= 0) {
    // Both values are copied first because blank resets the whole glyph.
    const int advance = out.advance, cell = out.cellHeight;
    blank(out, advance, cell);
  }
  out.left = std::max(out.left, 0);
  out.top = std::max(out.top, 0);
  // A left of 3 and a width of 10 widen an advance of 8 to 13; the 64-bit sum cannot overflow.
  out.advance = std::max(out.advance, saturatedInt(std::int64_t{out.left} + out.width));
  out.cellHeight = std::max(out.cellHeight, saturatedInt(std::int64_t{out.top} + out.rows));
  // Checked after the growth, so an oversized bitmap is caught through its cell.
  if (out.advance > kLargestGlyphSide || out.cellHeight > kLargestGlyphSide) {
    glyphRefused(code, "a glyph of " + std::to_string(out.advance) + " x " + std::to_string(out.cellHeight) +
                           " pixels refused: more than " + std::to_string(kLargestGlyphSide) + " on a side");
    out = CGlyphBitmap{};
    return true;
  }
  return false;
}

void CFont::blank(CGlyphBitmap& out, int advance, int cellHeight) {
  out = CGlyphBitmap{};
  out.advance = advance;
  out.cellHeight = cellHeight;
}
