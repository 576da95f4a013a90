#pragma once
// CUiPanel: what the engine's own widgets are drawn from, in scene pixels:
// filled boxes and lines of text in the engine's fonts, drawn in the order
// added under the panel's place. Rebuilt whole when its widget changes.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/rect.h"
#include "scene/display_object_impl.h"

class CTextLayer;
class IGraphicsRenderer;

class CUiPanel : public CDisplayObject {
 public:
  using TTextLayerFactory = std::function<std::shared_ptr<CTextLayer>()>;

  // texts may be empty: the panel then draws no text.
  CUiPanel(std::shared_ptr<IGraphicsRenderer> renderer, TTextLayerFactory texts);

  void clear();
  // A box of one colour (0xAARRGGBB).
  void addBox(int x, int y, int width, int height, std::uint32_t argb);
  // The four edges of a box, `thickness` pixels wide.
  void addFrame(int x, int y, int width, int height, int thickness, std::uint32_t argb);
  // One line of text (game encoding) from x in the default face, centred
  // in the height from y, cut where it leaves the width; answers the width
  // of what was shown.
  // style: the text style's decoration bits (underline for compositions).
  int addText(int x, int y, int width, int height, const std::string& text, int size, std::uint32_t rgb,
              std::uint32_t style = 0);
  // The width the text takes in one line, as addText would show it.
  int measure(const std::string& text, int size);
  bool drawsText() const { return bool(texts_); }

 protected:
  void onRender(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) override;

 private:
  std::shared_ptr<CTextLayer> layout(int width, const std::string& text, int size, std::uint32_t rgb,
                                     std::uint32_t style);

  std::shared_ptr<IGraphicsRenderer> renderer_;
  TTextLayerFactory texts_;
  std::vector<std::shared_ptr<IDisplayObject>> parts_;
};
