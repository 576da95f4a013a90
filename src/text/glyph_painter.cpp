/*
 * Draws one glyph bitmap and its decorations into a clipped rectangle of a BGRA surface.
 * Monochrome bitmaps take their own route, where each layer overwrites the last with opaque
 * pixels. Others are written directly when there is neither shadow nor outline, and otherwise
 * built up as shadow, outline, glyph and lines. That order matters: the shadow is stored without
 * blending and needs pixels that are still empty, while the outline and the glyph blend with what
 * they find.
 */
#include "text/glyph_painter.h"

#include <algorithm>
#include <vector>

#include "render/surface.h"

namespace {

// The rectangle being painted: pixels addressed relative to it, clipped.
class CTarget {
 public:
  CTarget(ISurface& surface, int x, int y, int width, int height)
      : surface_(surface), x_(x), y_(y), width_(width), height_(height) {}
  int width() const { return width_; }
  int height() const { return height_; }
  bool inside(int i, int j) const { return i >= 0 && j >= 0 && i < width_ && j < height_; }
  // Does no check of its own, so callers test inside() first or stay within lineRows and the
  // width. Clipping is against the rectangle alone, which must therefore lie within the surface.
  std::uint8_t* at(int i, int j) { return surface_.getRow(y_ + j) + 4 * (x_ + i); }

 private:
  ISurface& surface_;
  int x_, y_, width_, height_;
};

struct CColour {
  int b, g, r;
};
CColour split(std::uint32_t rgb) {
  return {static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF)};
}

// Coverage of bitmap pixel (i, j): the byte, the alpha of a colour pixel, or
// 255 for a set bit.
int coverage(const CGlyphBitmap& g, int i, int j) {
  const std::uint8_t* row = g.bitmap + static_cast<std::ptrdiff_t>(j) * g.pitch;
  // The leftmost pixel is the top bit of its byte: i = 10 reads byte 1 with mask 0x20.
  if (g.monochrome) return (row[i >> 3] & (0x80 >> (i & 7))) ? 255 : 0;
  if (g.bytesPerPixel == 4) return row[4 * i + 3];
  return row[i];
}
CColour sourceColour(const CGlyphBitmap& g, int i, int j, CColour fallback) {
  if (g.bytesPerPixel != 4 || g.monochrome) return fallback;
  const std::uint8_t* p = g.bitmap + static_cast<std::ptrdiff_t>(j) * g.pitch + 4 * i;
  return {p[0], p[1], p[2]};
}

void set(std::uint8_t* p, CColour c, int alpha) {
  p[0] = static_cast<std::uint8_t>(c.b);
  p[1] = static_cast<std::uint8_t>(c.g);
  p[2] = static_cast<std::uint8_t>(c.r);
  p[3] = static_cast<std::uint8_t>(alpha);
}

// A layer painted onto empty pixels: colour scaled by the coverage.
void paintOntoEmpty(std::uint8_t* p, CColour c, int cover) { set(p, {c.b * cover / 256, c.g * cover / 256, c.r * cover / 256}, cover); }

// The glyph over what is there.
void compositeOver(std::uint8_t* p, CColour c, int cover) {
  const int alpha = cover + p[3] * (255 - cover) / 256;
  // Nothing covers the pixel, and the division by alpha below would be by zero.
  if (alpha == 0) return;
  auto mix = [&](int glyph, int existing) {
    // Dividing by alpha undoes the scaling by coverage: glyph 200 at coverage 128 on an empty
    // pixel gives 100, then 100 * 255 / 128 = 199. The existing colour is not weighted by its own
    // alpha, so the quotient can pass 255 and is capped.
    return std::min(255, (glyph * cover / 256 + existing * (255 - cover) / 256) * 255 / alpha);
  };
  set(p, {mix(c.b, p[0]), mix(c.g, p[1]), mix(c.r, p[2])}, alpha);
}

// Rows [row, row + thickness) across the whole width, stopping at the
// first row outside the rectangle. (A font's line metrics may be any
// number: the sums are taken wide.)
template <typename F>
void lineRows(CTarget& t, std::int64_t row, std::int64_t thickness, F paintRow) {
  for (std::int64_t k = 0; k < thickness; ++k) {
    const std::int64_t j = row + k;
    // A line that starts at row -1 with thickness 3 paints nothing, though two of its rows would
    // fit. Stopping here also keeps a huge thickness from looping past the rectangle's height.
    if (j < 0 || j >= t.height()) break;
    paintRow(static_cast<int>(j));
  }
}

template <typename F>
void eachLine(const CGlyphPaint& paint, int offset, F paintLine) {
  if (paint.underline) paintLine(std::int64_t{paint.underlineRow} + offset, std::int64_t{paint.underlineSize});
  if (paint.strikeout) paintLine(std::int64_t{paint.strikeoutRow} + offset, std::int64_t{paint.strikeoutSize});
}

void paintMonochrome(CTarget& t, const CGlyphBitmap& g, const CGlyphPaint& paint, int o) {
  auto layer = [&](int dx, int dy, int block, std::uint32_t rgb) {
    const CColour c = split(rgb);
    if (g.bitmap) {
      for (int j = 0; j < g.rows; ++j)
        for (int i = 0; i < g.width; ++i) {
          if (!coverage(g, i, j)) continue;
          // Each set pixel becomes a block whose top left corner is the pixel. With block 3 and
          // the glyph drawn one pixel further right and down, the outline shows by one pixel on
          // every side.
          for (int bj = 0; bj < block; ++bj)
            for (int bi = 0; bi < block; ++bi)
              if (t.inside(dx + i + bi, dy + j + bj)) set(t.at(dx + i + bi, dy + j + bj), c, 255);
        }
    }
    // Line rows count from the cell top, not from the bitmap, so g.top is taken off again to leave
    // the bare layer offset.
    eachLine(paint, dy - g.top, [&](std::int64_t row, std::int64_t thickness) {
      // An underline at row 20 of thickness 2 gets outline rows 20 to 23, and the line itself then
      // covers 21 and 22.
      lineRows(t, row, thickness + block - 1, [&](int j) {
        for (int i = 0; i < t.width(); ++i) set(t.at(i, j), c, 255);
      });
    });
  };
  // With an outline the glyph sits at offset 1 and its shadow at 3, which just fits the three
  // extra pixels of the rectangle.
  const int d = paint.outline ? 3 : 1;
  if (paint.shadow) layer(d + g.left, d + g.top, 1, paint.shadowColour);
  if (paint.outline) layer(g.left, g.top, 3, paint.outlineColour);
  layer(o + g.left, o + g.top, 1, paint.colour);
}

}  // namespace

void paintGlyph(ISurface& surface, int x, int y, int width, int height, const CGlyphBitmap& g,
                const CGlyphPaint& paint) {
  CTarget t(surface, x, y, width, height);
  const int o = paint.outline ? 1 : 0;
  if (g.monochrome) {
    paintMonochrome(t, g, paint, o);
    return;
  }
  const CColour glyphColour = split(paint.colour);
  // With nothing beneath, no blending is needed: colour pixels are copied with their own alpha,
  // and others get the full text colour with the coverage as alpha.
  if (!paint.shadow && !paint.outline) {
    if (g.bitmap) {
      for (int j = 0; j < g.rows; ++j)
        for (int i = 0; i < g.width; ++i) {
          if (!t.inside(g.left + i, g.top + j)) continue;
          std::uint8_t* p = t.at(g.left + i, g.top + j);
          if (g.bytesPerPixel == 4)
            std::copy_n(g.bitmap + static_cast<std::ptrdiff_t>(j) * g.pitch + 4 * i, 4, p);
          else
            set(p, glyphColour, coverage(g, i, j));
        }
    }
    eachLine(paint, 0, [&](std::int64_t row, std::int64_t thickness) {
      lineRows(t, row, thickness, [&](int j) {
        for (int i = 0; i < t.width(); ++i) set(t.at(i, j), glyphColour, 255);
      });
    });
    return;
  }

  if (paint.shadow) {
    const int d = paint.outline ? 3 : 1;
    // Only coverage is used from here, so a colour glyph also casts a shadow of one colour.
    const CColour c = split(paint.shadowColour);
    if (g.bitmap) {
      for (int j = 0; j < g.rows; ++j)
        for (int i = 0; i < g.width; ++i)
          if (t.inside(d + g.left + i, d + g.top + j)) paintOntoEmpty(t.at(d + g.left + i, d + g.top + j), c, coverage(g, i, j));
    }
    eachLine(paint, d, [&](std::int64_t row, std::int64_t thickness) {
      lineRows(t, row, thickness, [&](int j) {
        for (int i = 0; i < t.width(); ++i) paintOntoEmpty(t.at(i, j), c, 255);
      });
    });
  }

  if (paint.outline) {
    // The outline is gathered as coverage first and blended once. Overlapping 3 by 3 stamps keep
    // the larger value, so neighbours of 100 and 200 give 200; blending stamp by stamp would
    // darken the overlaps.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(t.width()) * t.height(), 0);
    auto mark = [&](int i, int j, int value) {
      if (!t.inside(i, j)) return;
      std::uint8_t& m = mask[static_cast<std::size_t>(j) * t.width() + i];
      m = static_cast<std::uint8_t>(std::max<int>(m, value));
    };
    if (g.bitmap) {
      for (int j = 0; j < g.rows; ++j)
        for (int i = 0; i < g.width; ++i) {
          const int c = coverage(g, i, j);
          if (!c) continue;
          for (int bj = 0; bj < 3; ++bj)
            for (int bi = 0; bi < 3; ++bi) mark(g.left + i + bi, g.top + j + bj, c);
        }
    }
    eachLine(paint, 0, [&](std::int64_t row, std::int64_t thickness) {
      lineRows(t, row, thickness + 2, [&](int j) {
        for (int i = 0; i < t.width(); ++i) mark(i, j, 255);
      });
    });
    const CColour c = split(paint.outlineColour);
    for (int j = 0; j < t.height(); ++j)
      for (int i = 0; i < t.width(); ++i) {
        const int m = mask[static_cast<std::size_t>(j) * t.width() + i];
        if (!m) continue;
        std::uint8_t* p = t.at(i, j);
        set(p,
            {c.b * m / 256 + p[0] * (255 - m) / 256, c.g * m / 256 + p[1] * (255 - m) / 256,
             c.r * m / 256 + p[2] * (255 - m) / 256},
            m + (255 - m) * p[3] / 256);
      }
  }

  if (g.bitmap) {
    for (int j = 0; j < g.rows; ++j)
      for (int i = 0; i < g.width; ++i)
        if (t.inside(o + g.left + i, o + g.top + j))
          compositeOver(t.at(o + g.left + i, o + g.top + j), sourceColour(g, i, j, glyphColour), coverage(g, i, j));
  }
  // Lines come last and replace the pixels, so they stay opaque across the glyph and the full
  // width.
  eachLine(paint, o, [&](std::int64_t row, std::int64_t thickness) {
    lineRows(t, row, thickness, [&](int j) {
      for (int i = 0; i < t.width(); ++i) set(t.at(i, j), glyphColour, 255);
    });
  });
}
