#include "display/animation_layer.h"

#include "scene/display_changes.h"
#include "platform/clock.h"

void CAnimationLayer::setFirstFrame(std::shared_ptr<IDisplayObject> frame) {
  start_ = platform::clock().now();
  frames_.clear();
  frames_[0] = std::move(frame);
  display_changes::note();
}

void CAnimationLayer::setFrame(uint32_t time, std::shared_ptr<IDisplayObject> frame) {
  frames_[time] = std::move(frame);
  display_changes::note();
}

const IDisplayObject* CAnimationLayer::firstFrame() const {
  const auto found = frames_.find(0);
  return found == frames_.end() ? nullptr : found->second.get();
}

int CAnimationLayer::getWidth() const { return firstFrame() ? firstFrame()->getWidth() : 0; }
int CAnimationLayer::getHeight() const { return firstFrame() ? firstFrame()->getHeight() : 0; }
int CAnimationLayer::getRight() const { return firstFrame() ? firstFrame()->getRight() : getX(); }
int CAnimationLayer::getBottom() const { return firstFrame() ? firstFrame()->getBottom() : getY(); }

std::shared_ptr<IDisplayObject> CAnimationLayer::clone(bool copyValues) const {
  auto copy = std::make_shared<CAnimationLayer>();
  if (copyValues) *copy = *this;
  return copy;
}

IDisplayObject* CAnimationLayer::currentFrame(uint32_t now) {
  // The first end marker closes the cycle: entries after it are never
  // reached. One at time 0 would make a cycle without length, which shows
  // nothing.
  uint32_t cycle = 0;
  moving_ = false;
  for (const auto& [time, frame] : frames_) {
    if (!frame) {
      if (time == 0) return nullptr;
      cycle = time;
      break;
    }
  }
  uint32_t elapsed = now - start_;
  if (cycle != 0 && elapsed >= cycle) {
    // Every whole cycle the clock passed at once (a long pause spans many).
    const uint32_t passed = elapsed - elapsed % cycle;
    start_ += passed;
    elapsed -= passed;
  }
  IDisplayObject* shown = nullptr;
  moving_ = cycle != 0;
  for (const auto& [time, frame] : frames_) {
    if (time > elapsed) {
      moving_ = true;
      return shown;
    }
    shown = frame.get();
  }
  return nullptr;  // past the last entry: the animation has ended
}

void CAnimationLayer::onRender(const CMatrix2D& worldMatrix, float opacity, int) {
  if (IDisplayObject* frame = currentFrame(platform::clock().now())) frame->render(worldMatrix, opacity);
  // The picture follows the clock: while another cell is to come, the
  // next frame has to be drawn as well.
  if (moving_) display_changes::note();
}
