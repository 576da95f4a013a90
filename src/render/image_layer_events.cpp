// The event step of an image layer, run by the update pass: the topmost
// layer is asked first (containers visit their children from the last id
// down), and the handlers themselves decide whether a lower layer may
// still react to the same click or rollover.

#include "input/input.h"
#include "platform/input.h"
#include "render/image_layer.h"

bool CLayer::isHandlerActive(int kind) const {
  return validKind(kind) && handlers_[static_cast<size_t>(kind)] && handlerEnabled_[static_cast<size_t>(kind)];
}

void CLayer::fire(int kind) {
  if (!isHandlerActive(kind)) return;
  const THandler handler = handlers_[static_cast<size_t>(kind)];
  handler();
}

void CLayer::onUpdate(const CMatrix2D&, float, int) {
  if (!input_ || !image_) return;
  // A layer nothing listens to keeps its hover state: enabling a rollover
  // later over a layer under the pointer greets it on the next frame.
  if (!draggable_ && !isHandlerActive(EVENT_CLICK) && !isHandlerActive(EVENT_ROLLOVER) &&
      !isHandlerActive(EVENT_ROLLOUT)) {
    return;
  }
  const bool inside = hitTest();
  const bool pressed = input_->isDownEdge(platform::VK_LBUTTON);
  // A draggable layer takes the press as the start of a drag, not a click.
  if (inside && pressed && !draggable_) fire(EVENT_CLICK);
  if (inside && !hover_) fire(EVENT_ROLLOVER);
  if (!inside && hover_) fire(EVENT_ROLLOUT);
  if (draggable_) {
    if (dragStartMouse_.getX() != -1 || dragStartMouse_.getY() != -1) {
      // The layer follows the pointer's travel since the press, in game
      // pixels; the world matrix is rebuilt by the passes that follow.
      const CPoint mouse = input_->getScreenPosition();
      setX(dragStartPosition_.getX() + (mouse.getX() - dragStartMouse_.getX()));
      setY(dragStartPosition_.getY() + (mouse.getY() - dragStartMouse_.getY()));
      if (!input_->isDown(platform::VK_LBUTTON)) {
        dragStartMouse_ = CPoint(-1, -1);
        fire(EVENT_DRAGOUT);
      } else {
        fire(EVENT_DRAG);
      }
    } else if (inside && pressed) {
      beginDrag();
    }
  }
  hover_ = inside;
}
