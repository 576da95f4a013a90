#include "text/glyph_layers.h"

#include <cstring>
#include <map>
#include <tuple>

#include "scene/layer.h"
#include "render/graphics_renderer.h"
#include "render/pixel_format.h"
#include "render/surface.h"

namespace {

using TGlyphKey = std::tuple<const ISurface*, int, int, int, int>;

std::shared_ptr<ISurface> copyGlyph(IGraphicsRenderer& renderer, const CFontRenderer::CClippedSurface& glyph) {
  const CRect& rect = glyph.rect;
  const int width = rect.getWidth(), height = rect.getHeight();
  const ISurface& page = *glyph.surface;
  if (width <= 0 || height <= 0 || page.getBytesPerPixel() != 4) return nullptr;
  if (rect.getX() < 0 || rect.getY() < 0 || rect.getX() + width > page.getWidth() ||
      rect.getY() + height > page.getHeight()) {
    return nullptr;
  }
  std::shared_ptr<ISurface> picture = renderer.createSurface();
  if (picture->create(width, height, kPixelFormatAlpha, 0)) return nullptr;
  for (int y = 0; y < height; ++y) {
    std::memcpy(picture->getRow(y), page.getRow(rect.getY() + y) + rect.getX() * 4, static_cast<std::size_t>(width) * 4);
  }
  return picture;
}

}  // namespace

CTextLayer::TLayerFactory makeGlyphLayerFactory(std::shared_ptr<IGraphicsRenderer> renderer) {
  auto pictures = std::make_shared<std::map<TGlyphKey, std::shared_ptr<ISurface>>>();
  return [renderer, pictures](const CFontRenderer::CClippedSurface& glyph) -> std::shared_ptr<ILayer> {
    if (glyph.empty()) return nullptr;
    const TGlyphKey key{glyph.surface.get(), glyph.rect.getX(), glyph.rect.getY(), glyph.rect.getWidth(),
                        glyph.rect.getHeight()};
    auto found = pictures->find(key);
    if (found == pictures->end()) found = pictures->emplace(key, copyGlyph(*renderer, glyph)).first;
    if (!found->second) return nullptr;
    std::shared_ptr<ILayer> layer = renderer->createLayer();
    layer->setImage(found->second);
    return layer;
  };
}
