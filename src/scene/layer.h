#pragma once
// ILayer: an image layer. Besides the display properties it holds an image,
// an optional 8-bit mask of the image's size, the colour-key parameter and
// the six event handlers of the layer events.

#include <functional>
#include <memory>

#include "scene/display_object.h"

class ISurface;

class ILayer : public virtual IDisplayObject {
 public:
  // Event kinds.
  static constexpr int EVENT_CLICK = 0;
  static constexpr int EVENT_ROLLOVER = 1;
  static constexpr int EVENT_ROLLOUT = 2;
  static constexpr int EVENT_DRAGIN = 3;
  static constexpr int EVENT_DRAG = 4;
  static constexpr int EVENT_DRAGOUT = 5;
  static constexpr int EVENT_KIND_COUNT = 6;

  // Empty when not set.
  using THandler = std::function<void()>;

  ~ILayer() override = default;

  virtual std::shared_ptr<ISurface> getImage() const = 0;
  virtual std::shared_ptr<ISurface> getMask() const = 0;
  virtual int getModeParameter() const = 0;
  virtual int getClickableThreshold() const = 0;
  virtual bool getDraggable() const = 0;
  // An empty handler for kinds outside 0-5.
  virtual THandler getHandler(int kind) const = 0;
  // False for kinds outside 0-5.
  virtual bool isHandlerEnabled(int kind) const = 0;
  // Replaces the image and drops the mask and the prepared copy.
  virtual void setImage(const std::shared_ptr<ISurface>& image) = 0;
  // An empty pointer removes the mask. A mask is kept only when an image
  // with alpha or X byte (format 1 or 2) is set and the mask is format 0
  // of exactly the image's size; any other mask is ignored.
  virtual void setMask(const std::shared_ptr<ISurface>& mask) = 0;
  virtual void setModeParameter(int value) = 0;
  virtual void setClickableThreshold(int value) = 0;
  virtual void setDraggable(bool on) = 0;
  // Kinds outside 0-5 are ignored.
  virtual void setHandler(int kind, const THandler& handler) = 0;
  virtual void setHandlerEnabled(int kind, bool on) = 0;
  virtual void beginDrag() = 0;
};
