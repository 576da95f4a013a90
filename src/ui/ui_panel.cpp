/*
 * Builds a widget's picture from one-colour image layers and one-line text layers, kept in a
 * single list that is rendered front to back of the list, so later parts cover earlier ones. Parts
 * are not changed once added: a widget calls clear and adds them again. Adding or clearing marks
 * the geometry dirty.
 */
#include "ui/ui_panel.h"

#include <algorithm>

#include "render/graphics_renderer.h"
#include "render/pixel_format.h"
#include "render/surface.h"
#include "scene/layer.h"
#include "text/text_layer.h"

namespace {
// Text wider than any widget shows is laid out no further.
constexpr int kWidestLine = 8192;
}  // namespace

CUiPanel::CUiPanel(std::shared_ptr<IGraphicsRenderer> renderer, TTextLayerFactory texts)
    : renderer_(std::move(renderer)), texts_(std::move(texts)) {}

void CUiPanel::clear() {
  parts_.clear();
  addDirtyFlags(DIRTY_GEOMETRY);
}

void CUiPanel::addBox(int x, int y, int width, int height, std::uint32_t argb) {
  // addFrame relies on this: a frame no higher than twice its thickness has no room for side
  // edges, and they are left out here.
  if (width <= 0 || height <= 0) return;
  std::shared_ptr<ISurface> image = renderer_->createSurface();
  // create answers true when it fails; the box is then missing and the rest of the panel still
  // draws.
  if (image->create(width, height, kPixelFormatAlpha, 0)) return;
  image->fill(argb);
  std::shared_ptr<ILayer> layer = renderer_->createLayer();
  layer->setImage(image);
  layer->setX(x);
  layer->setY(y);
  parts_.push_back(layer);
  addDirtyFlags(DIRTY_GEOMETRY);
}

// Top and bottom take the full width and the sides fit between them, so a translucent colour is
// not laid twice on the corners. With height 20 and thickness 2 the sides start at y + 2 and are
// 16 high.
void CUiPanel::addFrame(int x, int y, int width, int height, int thickness, std::uint32_t argb) {
  addBox(x, y, width, thickness, argb);
  addBox(x, y + height - thickness, width, thickness, argb);
  addBox(x, y + thickness, thickness, height - 2 * thickness, argb);
  addBox(x + width - thickness, y + thickness, thickness, height - 2 * thickness, argb);
}

std::shared_ptr<CTextLayer> CUiPanel::layout(int width, const std::string& text, int size, std::uint32_t rgb,
                                             std::uint32_t style) {
  if (!texts_ || text.empty() || width <= 0) return nullptr;
  std::shared_ptr<CTextLayer> layer = texts_();
  if (!layer) return nullptr;
  CTextLayer::CProperty property = CTextLayer::CProperty::defaults(layer->getEncoding());
  property.left = 0;
  property.top = 0;
  property.width = std::min(width, kWidestLine);
  // One line: what does not fit the width waits for a line there is no
  // room for.
  property.height = size + size / 2;
  // The property holds 8 bits: without the clamp a size of 300 would wrap to 44.
  property.size = static_cast<std::uint8_t>(std::clamp(size, 1, 255));
  // No ruby: the line is as high as its characters, which centre in a box.
  property.rubysize = 0;
  property.color = rgb;
  property.style = style;
  layer->setStyle(property);
  layer->print(text);
  layer->startAppearance(nullptr, false);
  return layer;
}

int CUiPanel::addText(int x, int y, int width, int height, const std::string& text, int size, std::uint32_t rgb,
                      std::uint32_t style) {
  std::shared_ptr<CTextLayer> layer = layout(width, text, size, rgb, style);
  if (!layer) return 0;
  layer->setX(x);
  // Text 20 high in a height of 30 starts 5 below y; text higher than the box gets a negative
  // offset and sticks out at both ends.
  layer->setY(y + (height - layer->textHeight()) / 2);
  parts_.push_back(layer);
  addDirtyFlags(DIRTY_GEOMETRY);
  return layer->textWidth();
}

// Goes through the same layout as addText so that both agree on the width; the layer is thrown
// away, so its colour does not matter.
int CUiPanel::measure(const std::string& text, int size) {
  std::shared_ptr<CTextLayer> layer = layout(kWidestLine, text, size, 0, 0);
  return layer ? layer->textWidth() : 0;
}

void CUiPanel::onRender(const CMatrix2D& worldMatrix, float opacity, int /*dirtyFlags*/) {
  for (const auto& part : parts_) part->render(worldMatrix, opacity);
}
