/*
 * Stands in for the renderer and its layers so that a test can check what a loader built.
 * CLayerRecorderRenderer hands out CPropertyLayer objects and size-limited recording surfaces; the
 * loader sets properties on the layers, and the test reads them back through the ordinary getters.
 * The renderer counts its layers but keeps no reference to them, so a test has to reach them
 * through whatever the loader returns or fills.
 */
#pragma once
// A renderer and image layers that only keep what a loader sets on them
// (position, alpha, mode, image), for tests of code that builds layers
// without drawing them.

#include <memory>
#include <vector>

#include "scene/layer.h"
#include "render/graphics_renderer.h"
#include "support/recording_surface.h"

// Setters with an empty body drop their value, and the matching getters return fixed defaults:
// after setVisible(false), getVisible() still says true. To test another property, give it a field
// first.
class CPropertyLayer : public ILayer {
 public:
  int getX() const override { return x_; }
  int getY() const override { return y_; }
  // The size comes from the current image at each call and is 0 without one.
  int getWidth() const override { return image_ ? image_->getWidth() : 0; }
  int getHeight() const override { return image_ ? image_->getHeight() : 0; }
  // The right edge is inclusive: x 10 and width 5 give 14. Without an image it is x - 1, one to
  // the left of the layer; getBottom() works the same way.
  int getRight() const override { return x_ + getWidth() - 1; }
  int getBottom() const override { return y_ + getHeight() - 1; }
  // The copy starts from the defaults and takes over neither position, alpha, mode nor image.
  std::shared_ptr<IDisplayObject> clone(bool) const override { return std::make_shared<CPropertyLayer>(); }
  void update(const CMatrix2D&, float) override {}
  void render(const CMatrix2D&, float) override {}
  int getAlpha() const override { return alpha_; }
  int getAnchorX() const override { return 0; }
  int getAnchorY() const override { return 0; }
  int getXScale() const override { return SCALE_ONE; }
  int getYScale() const override { return SCALE_ONE; }
  int getRotate() const override { return 0; }
  bool getReverseX() const override { return false; }
  bool getReverseY() const override { return false; }
  CRect getClipRect() const override { return CRect(); }
  int getLayerMode() const override { return mode_; }
  bool getVisible() const override { return true; }
  int getDirtyFlags() const override { return 0; }
  void setX(int x) override { x_ = x; }
  void setY(int y) override { y_ = y; }
  void setAlpha(int alpha) override { alpha_ = alpha; }
  void setAnchorX(int) override {}
  void setAnchorY(int) override {}
  void setXScale(int) override {}
  void setYScale(int) override {}
  void setRotate(int) override {}
  void setReverseX(bool) override {}
  void setReverseY(bool) override {}
  void setClipRect(const IRect&) override {}
  void setLayerMode(int mode) override { mode_ = mode; }
  void setVisible(bool) override {}
  void collectHitRegions(CHitRegionList&, const CMatrix2D&, bool) override {}
  std::shared_ptr<ISurface> getImage() const override { return image_; }
  std::shared_ptr<ISurface> getMask() const override { return nullptr; }
  int getModeParameter() const override { return 0; }
  int getClickableThreshold() const override { return 0; }
  bool getDraggable() const override { return false; }
  THandler getHandler(int) const override { return {}; }
  bool isHandlerEnabled(int) const override { return false; }
  void setImage(const std::shared_ptr<ISurface>& image) override { image_ = image; }
  void setMask(const std::shared_ptr<ISurface>&) override {}
  void setModeParameter(int) override {}
  void setClickableThreshold(int) override {}
  void setDraggable(bool) override {}
  void setHandler(int, const THandler&) override {}
  void setHandlerEnabled(int, bool) override {}
  void beginDrag() override {}

 private:
  std::shared_ptr<ISurface> image_;
  int x_ = 0;
  int y_ = 0;
  int alpha_ = 255;
  int mode_ = MODE_NORMAL;
};

// Surfaces it makes refuse more than maxPixels pixels when that is set.
class CLayerRecorderRenderer : public IGraphicsRenderer {
 public:
  // The limit is handed to each surface separately; the renderer keeps no total across them.
  explicit CLayerRecorderRenderer(long long maxPixels = 0) : maxPixels_(maxPixels) {}
  bool initialize(platform::CPlatformWindow&) override { return false; }
  void prepare() override {}
  bool present() override { return true; }
  void clear() override {}
  int getWidth() const override { return 0; }
  int getHeight() const override { return 0; }
  // There is no target and the renderer's size is 0 x 0, so this suits only code that builds
  // layers and doesn't draw.
  ISurface* getTarget() override { return nullptr; }
  void setTarget(ISurface*) override {}
  void capture(ISurface&) override {}
  int getOffscreenState() const override { return kOffscreenNone; }
  void setOffscreenState(int) override {}
  std::shared_ptr<ILayer> createLayer() override {
    ++layersMade;
    return std::make_shared<CPropertyLayer>();
  }
  std::shared_ptr<ISurface> createSurface() override { return std::make_shared<RecordingSurface>(maxPixels_); }

  // Counts createLayer() calls; layers made by clone() are not included.
  int layersMade = 0;

 private:
  long long maxPixels_;
};
