#pragma once
// CGdiRenderer: the software compositor. The whole frame is one 32-bit
// memory surface (format 1: B, G, R, X) that layers blend into and that
// present hands to the window as it is. Main thread only.
//
// Blends into the frame are collected and drawn together, a band of rows
// at a time: every layer passes over a band while it is in the cache, so
// the frame goes through memory once instead of once per layer. Each pixel
// still sees the layers in their order, so the result is the same to the
// bit. The collected blends are drawn before the frame is read (getRow,
// capture), shown, or left for another target, and the sources must stay
// unchanged until then.

#include <memory>
#include <vector>

#include "render/graphics_renderer.h"
#include "render/memory_surface.h"

class CInput;
class CRect;

class CGdiRenderer : public CSurface, public IGraphicsRenderer, public std::enable_shared_from_this<CGdiRenderer> {
 public:
  // input: the engine's input state, handed to the image layers made here
  // (may be null: those layers see no mouse).
  explicit CGdiRenderer(CInput* input) : input_(input) {}

  // Rebuilds the frame at the window's client size, cleared to 0.
  bool initialize(platform::CPlatformWindow& window) override;
  void prepare() override {}
  // Does nothing before initialize or without a platform window.
  bool present() override;
  // Shows the part of the frame in `source` at the place `destination`
  // gives, cut to the frame, to the destination's size and to the window.
  // True (nothing drawn) when nothing is left of it.
  bool presentRect(const CRect& source, const CRect& destination);
  // Drop the collected blends: they would be covered.
  void clear() override;
  void fill(uint32_t value) override;
  int getWidth() const override { return CSurface::getWidth(); }
  int getHeight() const override { return CSurface::getHeight(); }
  ISurface* getTarget() override { return target_ ? target_ : this; }
  void setTarget(ISurface* surface) override;
  // Pixels under a transparent source are visited only where the source's
  // alpha spans (see CSurface) say they may not be transparent.
  void blend(TBlendRoutine routine, ISurface& target, const ISurface& source, const CBlendArea& area, int opacity,
             uint32_t colourKey, bool skipTransparent) override;
  uint8_t* getRow(int y) override;
  const uint8_t* getRow(int y) const override;
  void capture(ISurface& surface) override;
  int getOffscreenState() const override { return offscreenState_; }
  void setOffscreenState(int state) override { offscreenState_ = state; }
  // Only for a renderer held by a shared pointer: its layers keep it alive.
  std::shared_ptr<ILayer> createLayer() override;
  std::shared_ptr<ISurface> createSurface() override;

 private:
  struct CPendingBlend {
    TBlendRoutine routine;
    const ISurface* source;
    CBlendArea area;
    int opacity;
    uint32_t colourKey;
    // The source's alpha spans when transparent pixels may be skipped.
    const std::vector<CSurface::CAlphaSpan>* spans;
  };

  static CPendingBlend makeBlend(TBlendRoutine routine, const ISurface& source, const CBlendArea& area, int opacity,
                                 uint32_t colourKey, bool skipTransparent);
  // Runs the blend over target rows [from, to) of its area.
  static void drawRows(const CPendingBlend& blend, ISurface& target, int from, int to);
  // Draws the collected blends (and a pending clear) band by band.
  void drawPending() const;

  CInput* input_;
  platform::CPlatformWindow* window_ = nullptr;
  ISurface* target_ = nullptr;
  int offscreenState_ = kOffscreenNone;
  // Collected until drawPending; drawing_ lets the routines reach the rows.
  mutable std::vector<CPendingBlend> pending_;
  mutable bool clearPending_ = false;
  mutable bool drawing_ = false;
};
