// Character layers draw their glyph from its atlas page: no picture of
// their own, and nothing for a place that does not lie on the page.

#include <gtest/gtest.h>

#include "render/memory_surface.h"
#include "render/pixel_format.h"
#include "support/fake_renderer.h"
#include "text/glyph_layers.h"

namespace {

TEST(GlyphLayers, ACharacterLayerShowsItsPlaceOnTheAtlasPage) {
  auto renderer = std::make_shared<CFakeRenderer>(std::make_shared<std::vector<CPassRecord>>());
  const CTextLayer::TLayerFactory factory = makeGlyphLayerFactory(renderer);
  auto page = std::make_shared<CSurface>();
  ASSERT_FALSE(page->create(64, 64, kPixelFormatAlpha, 0));
  CFontRenderer::CClippedSurface glyph;
  glyph.surface = page;
  glyph.rect = CRect(10, 20, 12, 16);
  const std::shared_ptr<ILayer> layer = factory(glyph);
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->getImage(), page);
  EXPECT_TRUE(layer->getClipRect().equals(glyph.rect));
  EXPECT_EQ(layer->getWidth(), 12);
  EXPECT_EQ(layer->getHeight(), 16);
  // Off the page, or no glyph at all: no layer.
  glyph.rect = CRect(60, 20, 12, 16);
  EXPECT_FALSE(factory(glyph));
  EXPECT_FALSE(factory(CFontRenderer::CClippedSurface{}));
}

}  // namespace
