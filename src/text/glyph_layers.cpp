#include "text/glyph_layers.h"

#include "scene/layer.h"
#include "render/graphics_renderer.h"
#include "render/pixel_format.h"
#include "render/surface.h"

namespace {

// The glyph's place lies on its page, whose pixels can be drawn as they are.
bool drawable(const CFontRenderer::CClippedSurface& glyph) {
  const CRect& rect = glyph.rect;
  const ISurface& page = *glyph.surface;
  return rect.getWidth() > 0 && rect.getHeight() > 0 && page.getBytesPerPixel() == 4 &&
         page.getFormat() == kPixelFormatAlpha && rect.getX() >= 0 && rect.getY() >= 0 &&
         rect.getX() + rect.getWidth() <= page.getWidth() && rect.getY() + rect.getHeight() <= page.getHeight();
}

}  // namespace

CTextLayer::TLayerFactory makeGlyphLayerFactory(std::shared_ptr<IGraphicsRenderer> renderer) {
  return [renderer](const CFontRenderer::CClippedSurface& glyph) -> std::shared_ptr<ILayer> {
    if (glyph.empty() || !drawable(glyph)) return nullptr;
    // The character is drawn from the atlas page itself: the layer's image
    // is the page and its clip the glyph's place on it.
    std::shared_ptr<ILayer> layer = renderer->createLayer();
    layer->setImage(glyph.surface);
    layer->setClipRect(glyph.rect);
    return layer;
  };
}

CLinkableTextLayer::TOverlayFactory makeLinkOverlayFactory(std::shared_ptr<IGraphicsRenderer> renderer) {
  return [renderer](int width, int height) -> std::shared_ptr<ILayer> {
    std::shared_ptr<ISurface> fill = renderer->createSurface();
    if (!fill || fill->create(width, height, kPixelFormatAlpha, 0)) return nullptr;
    fill->fill(0xFFFFFFFF);
    std::shared_ptr<ILayer> layer = renderer->createLayer();
    layer->setImage(fill);
    return layer;
  };
}
