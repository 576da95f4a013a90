#pragma once
// Paints one glyph with its shadow, outline, underline and strike-out into
// a rectangle of a 32-bit BGRA surface that is still transparent. Colours
// are 0xRRGGBB.

#include <cstdint>

#include "text/font.h"

class ISurface;

struct CGlyphPaint {
  bool shadow = false, outline = false, underline = false, strikeout = false;
  std::uint32_t colour = 0xFFFFFF, shadowColour = 0, outlineColour = 0;
  // Line metrics of the font: thickness and first row from the cell top.
  int underlineSize = 0, underlineRow = 0;
  int strikeoutSize = 0, strikeoutRow = 0;
};

// The rectangle's size must be advance + s + 2o by cell height + s + 2o
// (s = 1 with shadow, o = 1 with outline); nothing is drawn outside it.
void paintGlyph(ISurface& surface, int x, int y, int width, int height, const CGlyphBitmap& glyph,
                const CGlyphPaint& paint);
