// The font renderer: choosing the font, painting shadow, outline and lines,
// the glyph cache and the atlas pages.

#include "text/font_renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "text/fake_font.h"

namespace {

// The renderer owns the fake font; `font` is only a view of it and is valid as long as the
// renderer lives.
struct Renderer {
  CFakeFont* font;
  std::unique_ptr<CFontRenderer> renderer;
};

// A renderer over one fake font with a 2 x 2 glyph of full coverage at
// (1, 1) in a 4 x 4 cell (or the given shape), opened as `face`.
Renderer makeRenderer(const std::string& face, int advance = 4, int cell = 4, bool monochrome = false) {
  auto font = std::make_unique<CFakeFont>();
  // Taken before the font is moved into the renderer, to let tests read its counters afterwards.
  CFakeFont* raw = font.get();
  raw->shape.advance = advance;
  raw->shape.cellHeight = cell;
  raw->shape.left = raw->shape.top = 1;
  raw->shape.width = raw->shape.rows = 2;
  raw->shape.bytesPerPixel = 1;
  raw->shape.monochrome = monochrome;
  raw->shape.pitch = monochrome ? 1 : 2;
  // Monochrome pixels are bits, leftmost first: 0xC0 is 11000000, two set pixels in a one-byte
  // row. Otherwise each pixel is one coverage byte and a row takes two.
  raw->pixels = monochrome ? std::vector<std::uint8_t>{0xC0, 0xC0} : std::vector<std::uint8_t>{255, 255, 255, 255};
  std::vector<std::unique_ptr<CFont>> fonts;
  fonts.push_back(std::move(font));
  auto renderer = std::make_unique<CFontRenderer>(std::move(fonts), memoryPages());
  renderer->setEncoding(2);
  // setFont() returns true on failure, like the fonts' open().
  EXPECT_FALSE(renderer->setFont(face, 128, static_cast<std::uint8_t>(cell), false, false, false, false, monochrome));
  return {raw, std::move(renderer)};
}

void expectPixel(const CFontRenderer::CClippedSurface& glyph, int x, int y, int b, int g, int r, int a) {
  const std::uint8_t* p = glyphPixel(glyph, x, y);
  // Compared as whole vectors of int, so a failure prints all four channels as numbers.
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{b, g, r, a})) << "at " << x << "," << y;
}

TEST(FontRenderer, PlainGlyphIsItsColourWithCoverageAsAlpha) {
  Renderer r = makeRenderer("plain");
  const auto glyph = r.renderer->glyphSurface('A', 0x102030, 0, 0);
  ASSERT_FALSE(glyph.empty());
  EXPECT_EQ(glyph.rect.getWidth(), 4);
  EXPECT_EQ(glyph.rect.getHeight(), 4);
  // Nothing is blended here: the colour is stored unchanged, blue first, and the coverage goes
  // into alpha.
  expectPixel(glyph, 1, 1, 0x30, 0x20, 0x10, 255);
  expectPixel(glyph, 0, 0, 0, 0, 0, 0);
  expectPixel(glyph, 3, 3, 0, 0, 0, 0);
}

TEST(FontRenderer, ShadowOutlineAndGlyphFollowThePaintingRules) {
  Renderer r = makeRenderer("decorated");
  r.renderer->setShadow(true);
  r.renderer->setOutline(true);
  // The colours are those of the glyph, the shadow and the outline, in that order. Blending scales
  // a channel by coverage / 256, so a full one comes out as 255 * 255 / 256 = 254.
  const auto glyph = r.renderer->glyphSurface('A', 0xFF0000, 0x0000FF, 0x00FF00);
  ASSERT_FALSE(glyph.empty());
  // advance + 1 + 2 by cell + 1 + 2.
  EXPECT_EQ(glyph.rect.getWidth(), 7);
  EXPECT_EQ(glyph.rect.getHeight(), 7);
  // The glyph at (o + left, o + top) = (2, 2), over the outline.
  expectPixel(glyph, 2, 2, 0, 0, 254, 255);
  expectPixel(glyph, 3, 3, 0, 0, 254, 255);
  // The outline: 3 x 3 blocks from (left + i, top + j), so (1..4, 1..4).
  expectPixel(glyph, 1, 1, 0, 254, 0, 255);
  expectPixel(glyph, 4, 1, 0, 254, 0, 255);
  // The shadow 3 pixels down and right of the bitmap's place: (4..5, 4..5),
  // under the outline where they meet.
  expectPixel(glyph, 5, 5, 254, 0, 0, 255);
  expectPixel(glyph, 4, 4, 0, 254, 0, 255);
  expectPixel(glyph, 0, 0, 0, 0, 0, 0);
  expectPixel(glyph, 6, 6, 0, 0, 0, 0);

  // Shadow alone: offset 1.
  Renderer s = makeRenderer("shadowed");
  s.renderer->setShadow(true);
  // Without an outline the glyph keeps its place at (1..2, 1..2) and the shadow covers (2..3,
  // 2..3). Pixel (3, 3) is therefore shadow alone.
  const auto shadowed = s.renderer->glyphSurface('A', 0xFFFFFF, 0x000080, 0);
  EXPECT_EQ(shadowed.rect.getWidth(), 5);
  expectPixel(shadowed, 3, 3, 0x7F, 0, 0, 255);  // 0x80 * 255 / 256
  expectPixel(shadowed, 1, 1, 254, 254, 254, 255);
}

TEST(FontRenderer, EdgeCaseRectangleAndMonochromeOverwrites) {
  Renderer r = makeRenderer("big", 12, 24);
  r.renderer->setShadow(true);
  r.renderer->setOutline(true);
  const auto glyph = r.renderer->glyphSurface(0x3042, 0xFFFFFF, 0, 0);
  EXPECT_EQ(glyph.rect.getWidth(), 15);
  EXPECT_EQ(glyph.rect.getHeight(), 27);

  Renderer m = makeRenderer("mono", 4, 4, true);
  m.renderer->setShadow(true);
  const auto mono = m.renderer->glyphSurface('A', 0xFFFFFF, 0x0000FF, 0);
  // 255 and not 254: a monochrome glyph writes its colour as it is, without the blend.
  expectPixel(mono, 1, 1, 255, 255, 255, 255);
  expectPixel(mono, 2, 2, 255, 255, 255, 255);  // the glyph overwrote the shadow
  expectPixel(mono, 3, 3, 255, 0, 0, 255);
}

TEST(FontRenderer, SpacesPaintOnlyTheirLinesAndTheCacheKeepsColoursApart) {
  Renderer r = makeRenderer("lined", 10, 24);
  // The fake font gives code 32 no bitmap and no size, yet the space still gets a full rectangle
  // of 10 x 24 so that lines have somewhere to go.
  const auto blank = r.renderer->glyphSurface(32, 0xFFFFFF, 0, 0);
  ASSERT_FALSE(blank.empty());
  for (int y = 0; y < 24; ++y) EXPECT_EQ(glyphPixel(blank, 5, y)[3], 0) << y;

  ASSERT_FALSE(r.renderer->setFont("lined", 128, 24, false, false, true, false, false));
  const auto underlined = r.renderer->glyphSurface(32, 0xFFFFFF, 0, 0);
  // A different place shows that the underlined space was painted anew and not served from the
  // plain one's cache entry.
  EXPECT_NE(underlined.rect.getX(), blank.rect.getX());
  for (int x = 0; x < 10; ++x) {
    // The fake font sets an underline of 2 rows from row 20, so rows 20 and 21 are filled across
    // the whole advance and row 22 is clear.
    EXPECT_EQ(glyphPixel(underlined, x, 20)[3], 255);
    EXPECT_EQ(glyphPixel(underlined, x, 21)[3], 255);
    EXPECT_EQ(glyphPixel(underlined, x, 22)[3], 0);
  }

  const auto a = r.renderer->glyphSurface('A', 0xFFFFFF, 0x000000, 0);
  const auto again = r.renderer->glyphSurface('A', 0xFFFFFF, 0x000000, 0);
  // No shadow is painted here, but its colour still counts in the cache key, so this request gets
  // its own place.
  const auto otherShadow = r.renderer->glyphSurface('A', 0xFFFFFF, 0x112233, 0);
  EXPECT_EQ(a.surface, again.surface);
  EXPECT_EQ(a.rect.getX(), again.rect.getX());
  EXPECT_EQ(a.rect.getY(), again.rect.getY());
  EXPECT_NE(a.rect.getX(), otherShadow.rect.getX());
  // Cached glyphs never reach the font again.
  const int asked = r.font->rendered;
  // Uses the colours of the last glyph above, so all 100 requests have to be cache hits.
  for (int i = 0; i < 100; ++i) r.renderer->glyphSurface('A', 0xFFFFFF, 0x112233, 0);
  EXPECT_EQ(r.font->rendered, asked);
}

TEST(FontRenderer, FailuresGiveEmptyGlyphsAndKeepTheFont) {
  Renderer r = makeRenderer("kept");
  // The fake would draw code 0, so this refusal comes from above its rasterise(); 0xFFFF is the
  // code the fake itself refuses.
  EXPECT_TRUE(r.renderer->glyphSurface(0, 0xFFFFFF, 0, 0).empty());
  EXPECT_TRUE(r.renderer->glyphSurface(0xFFFF, 0xFFFFFF, 0, 0).empty());
  EXPECT_TRUE(r.renderer->setFont("refuse", 128, 8, false, false, false, false, false));
  // A failed change leaves the old font selected, although face() already reports the new name.
  EXPECT_EQ(r.renderer->selectedFont(), r.font);
  EXPECT_EQ(r.renderer->face(), "refuse");

  CFontRenderer none({}, memoryPages());
  EXPECT_TRUE(none.setFont("any", 128, 24, false, false, false, false, false));
  EXPECT_TRUE(none.glyphSurface('A', 0xFFFFFF, 0, 0).empty());
}

TEST(FontRenderer, CodesOfCharactersInEachEncoding) {
  CFontRenderer renderer({}, memoryPages());
  std::size_t length = 0;
  renderer.setEncoding(0);
  // Two bytes make one code, the first one high: 0x82 and 0xA0 give 0x82A0. The x that follows
  // must not be counted in the length.
  EXPECT_EQ(renderer.codeOf("\x82\xa0x", &length), 0x82A0);
  EXPECT_EQ(length, 2u);
  // A single-byte half-width katakana: high bit set, but not a lead byte.
  EXPECT_EQ(renderer.codeOf("\xb1", &length), 0xB1);
  EXPECT_EQ(renderer.codeOf("\x82", &length), 0x82) << "a lead byte at the end stands alone";
  renderer.setEncoding(2);
  EXPECT_EQ(renderer.codeOf("あい", &length), 0x3042);
  // The length covers the first character alone, three bytes in UTF-8, so a caller can step
  // through a string with it.
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(renderer.codeOf("", &length), 0);
}

// Rectangles handed out by the atlases never overlap and stay inside their
// page, whatever the sizes.
TEST(FontAtlas, PackingNeverOverlaps) {
  // The fixed seed repeats the same sizes in each run, so a failure can be reproduced.
  std::mt19937 random(15);
  std::map<ISurface*, std::vector<CRect>> pages;
  std::vector<std::unique_ptr<CFontRenderer::CAtlas>> atlases;
  for (int bucket = 0; bucket < 4; ++bucket) atlases.push_back(std::make_unique<CFontRenderer::CAtlas>(memoryPages()));
  // Holds every page to the end. A freed page's address could be reused, and `pages`, keyed by
  // address, would then mix two pages.
  std::vector<std::shared_ptr<ISurface>> keep;
  for (int n = 0; n < 4000; ++n) {
    const int bucket = static_cast<int>(random() % atlases.size());
    // Sides go up to 64, 128 and 192 for the first three atlases and up to 600 for the last.
    const int w = 1 + static_cast<int>(random() % (bucket == 3 ? 600 : 64 * (bucket + 1)));
    const int h = 1 + static_cast<int>(random() % (bucket == 3 ? 600 : 64 * (bucket + 1)));
    const auto place = atlases[bucket]->allocate(w, h);
    ASSERT_FALSE(place.empty());
    keep.push_back(place.surface);
    const CRect& r = place.rect;
    ASSERT_EQ(r.getWidth(), w);
    ASSERT_EQ(r.getHeight(), h);
    ASSERT_GE(r.getX(), 0);
    ASSERT_GE(r.getY(), 0);
    ASSERT_LE(r.getX() + w, place.surface->getWidth());
    ASSERT_LE(r.getY() + h, place.surface->getHeight());
    for (const CRect& other : pages[place.surface.get()]) {
      // Touching edges count as apart: a rectangle at x = 0 of width 10 and one at x = 10 pass,
      // since 10 <= 10.
      const bool apart = r.getX() + w <= other.getX() || other.getX() + other.getWidth() <= r.getX() ||
                         r.getY() + h <= other.getY() || other.getY() + other.getHeight() <= r.getY();
      ASSERT_TRUE(apart) << "overlap on page after " << n << " glyphs";
    }
    pages[place.surface.get()].push_back(r);
  }
  // There are four atlases, so more than four pages means at least one of them went on to a new
  // page.
  EXPECT_GT(pages.size(), 4u);
}

}  // namespace
