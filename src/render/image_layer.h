#pragma once
// CLayer: the image layer of the software renderer. Its size is the clip
// rectangle's when one is set, else the image's; the hit test reads the
// image's alpha under the mouse. Main thread only.

#include <array>
#include <memory>

#include "render/draw_call.h"
#include "scene/display_object_impl.h"
#include "scene/layer.h"

class CInput;
class IGraphicsRenderer;

class CLayer : public ILayer, public CDisplayObject, private ISoftwareDrawing {
 public:
  // renderer: the renderer that made the layer and that it draws through;
  // input: the engine's input state for the mouse (may be null: no hits,
  // no drags).
  CLayer(std::shared_ptr<IGraphicsRenderer> renderer, CInput* input);

  // 0 without an image; else the clip's width when non-zero, else the
  // image's (heights likewise).
  int getWidth() const override;
  int getHeight() const override;
  int getRight() const override;
  int getBottom() const override;

  // A new layer on the same renderer; with copyValues the display
  // properties, image, mask, parameters and handlers too, and the pointer
  // state and prepared picture, so that the copy carries on in its place.
  std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;
  void setVisible(bool on) override;

  std::shared_ptr<ISurface> getImage() const override { return image_; }
  std::shared_ptr<ISurface> getMask() const override { return mask_; }
  int getModeParameter() const override { return modeParameter_; }
  int getClickableThreshold() const override { return clickableThreshold_; }
  bool getDraggable() const override { return draggable_; }
  THandler getHandler(int kind) const override;
  bool isHandlerEnabled(int kind) const override;
  void setImage(const std::shared_ptr<ISurface>& image) override;
  void setMask(const std::shared_ptr<ISurface>& mask) override;
  void setModeParameter(int value) override;
  void setClickableThreshold(int value) override { clickableThreshold_ = value; }
  void setDraggable(bool on) override { draggable_ = on; }
  void setHandler(int kind, const THandler& handler) override;
  void setHandlerEnabled(int kind, bool on) override;
  // Only for a draggable layer: runs the dragin handler and makes the
  // current mouse and layer positions the drag origin.
  void beginDrag() override;

  // The prepared copy of the image that is drawn (may be the image itself).
  std::shared_ptr<ISurface> getRenderSurface() const { return renderSurface_; }
  // Where the render surface lies on the target (inclusive edges).
  const CRect& getTargetRect() const { return targetRect_; }
  // Brings the render surface up to date with the world matrix W: the image
  // itself when W only moves it and there is neither clip nor mask, else a
  // resampled copy of the part on the target. Rebuilt when the geometry or
  // the derived image is dirty, and on every call while the previous copy
  // had to be cut to the target.
  void prepareRenderSurface(const CMatrix2D& world, int dirtyFlags, bool interpolate);
  void setRolloutHandler(const THandler& handler) { setHandler(EVENT_ROLLOUT, handler); }
  // Whether the mouse is over an opaque enough pixel of the layer.
  bool hitTest();
  // The same for a mouse position in window pixels: the pixel's centre is
  // taken through the inverse world matrix.
  bool hitTestAt(const IPoint& mouse);

  bool getHover() const { return hover_; }
  void setHover(bool on) { hover_ = on; }
  // (-1, -1) while no drag runs.
  const CPoint& getDragStartMouse() const { return dragStartMouse_; }
  void setDragStartMouse(const CPoint& point) { dragStartMouse_ = point; }
  const CPoint& getDragStartPosition() const { return dragStartPosition_; }
  const CMatrix2D& getInverseWorldMatrix() const { return inverseWorldMatrix_; }

 protected:
  // Also keeps the inverse for the hit test.
  void updateWorldMatrix() override;
  // The layer events: click, rollover and rollout through the hit test,
  // and the drag of a draggable layer (image_layer_events.cpp).
  void onUpdate(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) override;
  // Asks the renderer to draw the image (the clip's part of it) under the
  // world matrix with the layer mode, opacity and mask.
  void onRender(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) override;
  // Blends the render surface onto the renderer's target with the layer
  // mode and opacity; the first draw into an intermediate image copies.
  void drawInSoftware(const CDrawCall& call) override;

  const std::shared_ptr<IGraphicsRenderer>& getRenderer() const { return renderer_; }
  void setRenderSurface(std::shared_ptr<ISurface> surface) { renderSurface_ = std::move(surface); }

 private:
  bool hasAnyHandler() const;
  // Set and enabled.
  bool isHandlerActive(int kind) const;
  // Runs the handler of a kind when it is active. The handler may replace
  // or clear itself while it runs, so it runs from a copy.
  void fire(int kind);
  // Clip in use: both its width and height non-zero.
  bool hasClip() const;
  // A clip that lies wholly inside the image.
  bool clipInsideImage() const;
  static bool validKind(int kind) { return kind >= 0 && kind < EVENT_KIND_COUNT; }

  std::shared_ptr<IGraphicsRenderer> renderer_;
  CInput* input_;
  std::shared_ptr<ISurface> image_;
  std::shared_ptr<ISurface> mask_;
  int modeParameter_ = 0;
  int clickableThreshold_ = 0;
  bool draggable_ = false;
  std::array<THandler, EVENT_KIND_COUNT> handlers_;
  std::array<bool, EVENT_KIND_COUNT> handlerEnabled_ = {true, true, true, true, true, true};
  bool hover_ = false;
  CPoint dragStartMouse_{-1, -1};
  CPoint dragStartPosition_;
  CMatrix2D inverseWorldMatrix_;
  // The inverse was recomputed since the last preparation.
  bool inverseFresh_ = false;
  CRect targetRect_;
  std::shared_ptr<ISurface> renderSurface_;
  // Where the drawn picture starts in renderSurface_: the clip's corner
  // when the clip of the image is drawn from the image itself (a glyph on
  // its atlas page), else (0, 0).
  CPoint drawnOrigin_;
  // The last preparation had to cut the copy to the target.
  bool clipped_ = false;
  bool preparing_ = false;
};
