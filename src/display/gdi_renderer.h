#pragma once
// CGdiRenderer: the software compositor. The whole frame is one 32-bit
// memory surface (format 1: B, G, R, X) that layers blend into and that
// present hands to the window as it is. Main thread only.

#include <memory>

#include "render/graphics_renderer.h"
#include "render/memory_surface.h"

class CInput;

class CGdiRenderer : public CSurface, public IGraphicsRenderer, public std::enable_shared_from_this<CGdiRenderer> {
 public:
  // input: the engine's input state, handed to the image layers made here
  // (may be null: those layers see no mouse).
  explicit CGdiRenderer(CInput* input) : input_(input) {}

  // Rebuilds the frame at the window's client size, cleared to 0.
  bool initialize(CWindow& window) override;
  void prepare() override {}
  // Does nothing before initialize or without a platform window.
  void present() override;
  void clear() override { CSurface::clear(); }
  int getWidth() const override { return CSurface::getWidth(); }
  int getHeight() const override { return CSurface::getHeight(); }
  ISurface* getTarget() override { return target_ ? target_ : this; }
  void setTarget(ISurface* surface) override { target_ = surface == this ? nullptr : surface; }
  void capture(ISurface& surface) override;
  int getOffscreenState() const override { return offscreenState_; }
  void setOffscreenState(int state) override { offscreenState_ = state; }
  // Only for a renderer held by a shared pointer: its layers keep it alive.
  std::shared_ptr<ILayer> createLayer() override;
  std::shared_ptr<ISurface> createSurface() override;

 private:
  CInput* input_;
  CWindow* window_ = nullptr;
  ISurface* target_ = nullptr;
  int offscreenState_ = kOffscreenNone;
};
