#pragma once
// The renderer the display tree draws through: the software compositor or
// the GPU renderer. It owns the frame, names the surface layers draw into
// (the frame or an intermediate image), and makes layers and surfaces of
// its own kind (the layer factory). Main thread only.

#include <cstdint>
#include <memory>

#include "render/blend_routines.h"
#include "render/draw_call.h"

namespace platform {
class CPlatformWindow;
}

class ILayer;
class ISurface;

class IGraphicsRenderer {
 public:
  // Off-screen states: an intermediate image's container sets
  // kOffscreenFirst before its first child; the first layer drawn then
  // copies into the target instead of blending and sets kOffscreenLater.
  static constexpr int kOffscreenNone = 0;
  static constexpr int kOffscreenFirst = 1;
  static constexpr int kOffscreenLater = 2;

  virtual ~IGraphicsRenderer() = default;

  // Binds to the window and creates the frame at its client size; may be
  // called again to rebuild the frame at the current size. True = failed.
  [[nodiscard]] virtual bool initialize(platform::CPlatformWindow& window) = 0;
  // Per-device preparation before a frame is drawn (may do nothing).
  virtual void prepare() = 0;
  // Shows the frame in the window; true when it differs from the frame
  // shown before (an equal frame may be left unshown).
  virtual bool present() = 0;
  // Sets every byte of the frame to 0.
  virtual void clear() = 0;
  // Frame size: the window's client size at the last initialize.
  virtual int getWidth() const = 0;
  virtual int getHeight() const = 0;
  // The surface drawn into; the frame unless setTarget named another.
  virtual ISurface* getTarget() = 0;
  // Draw into surface from now on; null = the frame. The caller keeps the
  // surface alive while it is the target.
  virtual void setTarget(ISurface* surface) = 0;
  // Re-creates surface at the frame size in format 1 and copies the frame
  // into it.
  virtual void capture(ISurface& surface) = 0;
  // Draws an image layer's picture onto the target. A renderer without
  // means of its own for the call has the layer draw it in software.
  virtual void draw(const CDrawCall& call) { call.software->drawInSoftware(call); }
  // Blends source onto target with the routine: how image layers draw in
  // software.
  // skipTransparent tells that the routine leaves the target as it is
  // wherever the source's alpha byte is 0, so those pixels need not be
  // visited. A renderer may put off drawing into its frame until the frame
  // is read, shown or left for another target; blends keep their order.
  virtual void blend(TBlendRoutine routine, ISurface& target, const ISurface& source, const CBlendArea& area,
                     int opacity, uint32_t colourKey, bool skipTransparent) {
    (void)skipTransparent;
    routine(target, source, area, opacity, colourKey);
  }
  virtual int getOffscreenState() const = 0;
  virtual void setOffscreenState(int state) = 0;
  // A new image layer bound to this renderer.
  virtual std::shared_ptr<ILayer> createLayer() = 0;
  // A new empty surface of the renderer's kind.
  virtual std::shared_ptr<ISurface> createSurface() = 0;
};
