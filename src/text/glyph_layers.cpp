#include "text/glyph_layers.h"

#include <algorithm>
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
  // The copy of a glyph lives while a character shows it; the page it came
  // from is remembered, so that a new page made where an old one was freed
  // never serves the old one's copies.
  struct CCopy {
    std::weak_ptr<ISurface> page;
    std::weak_ptr<ISurface> picture;
  };
  struct CCopies {
    std::map<TGlyphKey, CCopy> byPlace;
    std::size_t pruneAt = 1024;
  };
  auto copies = std::make_shared<CCopies>();
  return [renderer, copies](const CFontRenderer::CClippedSurface& glyph) -> std::shared_ptr<ILayer> {
    if (glyph.empty()) return nullptr;
    const TGlyphKey key{glyph.surface.get(), glyph.rect.getX(), glyph.rect.getY(), glyph.rect.getWidth(),
                        glyph.rect.getHeight()};
    CCopy& copy = copies->byPlace[key];
    std::shared_ptr<ISurface> picture = copy.page.expired() ? nullptr : copy.picture.lock();
    if (!picture) {
      picture = copyGlyph(*renderer, glyph);
      if (!picture) return nullptr;
      copy = CCopy{glyph.surface, picture};
    }
    if (copies->byPlace.size() >= copies->pruneAt) {
      std::erase_if(copies->byPlace, [](const auto& entry) { return entry.second.picture.expired(); });
      copies->pruneAt = std::max<std::size_t>(1024, 2 * copies->byPlace.size());
    }
    std::shared_ptr<ILayer> layer = renderer->createLayer();
    layer->setImage(picture);
    return layer;
  };
}
