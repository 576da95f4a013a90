/*
 * Maps a knob's position along a track to an integer and back. applyProperties loads both images
 * and places the knob for the current value; after that onUpdate polls the mouse, moves the knob
 * and hands each new position's value to the setter. Positions are in the slider's own
 * coordinates, with the client position brought there through the inverse world matrix. The
 * arithmetic goes through 64 bits and is saturated on the way back.
 */
#include "ui/ui_slider.h"

#include <cmath>
#include <cstdint>

#include "input/input.h"
#include "platform/input.h"
#include "render/graphics_renderer.h"
#include "render/surface.h"
#include "scene/layer.h"

namespace {

// Null both for a missing name and for a value of another type, so one check covers both. The type
// must match exactly: a long is not accepted for an int32_t.
template <class T>
const T* property(const CUISlider::TProperties& properties, const char* name) {
  const auto found = properties.find(name);
  return found == properties.end() ? nullptr : std::any_cast<T>(&found->second);
}

// Out of int32 only for values no slider can show: the nearer end.
std::int32_t saturated(std::int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

}  // namespace

CUISlider::CUISlider(std::shared_ptr<IGraphicsRenderer> renderer, CInput& input, TImageLoader loader)
    : renderer_(std::move(renderer)), input_(input), loader_(std::move(loader)) {}

// With minimum 10, range 80 and travel 200, the value 30 gives 20 * 200 / 80 = 50 pixels.
std::int32_t CUISlider::knobOffset(std::int32_t value, std::int32_t minimum, std::int32_t range, std::int32_t travel) {
  if (range == 0 || travel == 0) return 0;
  return saturated((std::int64_t{value} - minimum) * travel / range);
}

// Undoes knobOffset only up to truncation. With minimum 10, range 80 and travel 200, offset 50
// gives 30 again; but with minimum 0, range 3 and travel 100, the value 1 sits at 33, which reads
// back as 0.
std::int32_t CUISlider::valueAt(std::int32_t offset, std::int32_t minimum, std::int32_t range, std::int32_t travel) {
  if (range == 0 || travel == 0) return minimum;
  return saturated(minimum + std::int64_t{offset} * range / travel);
}

std::shared_ptr<ILayer> CUISlider::makeLayer(const std::string& file) {
  std::shared_ptr<ISurface> image = loader_ ? loader_(file) : nullptr;
  if (!image) return nullptr;
  std::shared_ptr<ILayer> layer = renderer_->createLayer();
  layer->setImage(image);
  return layer;
}

// Properties are checked before any image is loaded. A failure on an image comes after the members
// have begun to change, so a slider that answered true should be discarded, as CUiService does.
bool CUISlider::applyProperties(const TProperties& properties) {
  if (properties.count("width")) {
    vertical_ = false;
  } else if (properties.count("height")) {
    vertical_ = true;
  } else {
    return true;
  }
  const auto* x = property<std::int32_t>(properties, "x");
  const auto* y = property<std::int32_t>(properties, "y");
  const auto* background = property<std::string>(properties, "background_path");
  const auto* controller = property<std::string>(properties, "controller_path");
  const auto* minimum = property<std::int32_t>(properties, "var_min");
  const auto* maximum = property<std::int32_t>(properties, "var_max");
  const auto* now = property<std::int32_t>(properties, "var_now");
  const auto* setter = property<TValueSetter>(properties, "onslide");
  if (!x || !y || !background || !controller || !minimum || !maximum || !now || !setter) return true;
  minimum_ = *minimum;
  // Can be negative when var_max is below var_min; the value then falls as the knob moves away
  // from the start. The 64-bit difference is needed because the full int32 span does not fit in
  // int32.
  range_ = saturated(std::int64_t{*maximum} - *minimum);
  setter_ = *setter;

  track_ = makeLayer(*background);
  if (!track_) return true;
  track_->setX(*x);
  track_->setY(*y);
  knob_ = makeLayer(*controller);
  if (!knob_) return true;
  if (vertical_) {
    // The knob stays inside the track, so its own length is taken off: a track of 300 and a knob
    // of 20 leave 280.
    travel_ = track_->getHeight() - knob_->getHeight();
    knob_->setX(*x);
    knob_->setY(saturated(std::int64_t{*y} + knobOffset(*now, minimum_, range_, travel_)));
  } else {
    travel_ = track_->getWidth() - knob_->getWidth();
    knob_->setX(saturated(std::int64_t{*x} + knobOffset(*now, minimum_, range_, travel_)));
    knob_->setY(*y);
  }
  addDirtyFlags(DIRTY_GEOMETRY);
  return false;
}

// Polled on each update. Releasing the button ends a drag wherever the pointer is, and a drag goes
// on when the pointer leaves the track, since only the press is tested against it.
void CUISlider::onUpdate(const CMatrix2D& worldMatrix, float /*opacity*/, int /*dirtyFlags*/) {
  if (!track_ || !knob_) return;
  if (!input_.isDown(platform::VK_LBUTTON)) {
    dragging_ = false;
    return;
  }
  const CPoint client = input_.getClientPosition();
  CMatrix2D inverse(worldMatrix, true);
  float lx = 0.0f, ly = 0.0f;
  // The half pixel aims at the middle of the client pixel, not its corner.
  inverse.transformPoint(static_cast<float>(client.getX()) + 0.5f, static_cast<float>(client.getY()) + 0.5f, lx, ly);
  if (vertical_) {
    // Half the knob is taken off so that the pointer holds its middle; the coordinate along the
    // axis is then where the knob's leading edge goes.
    ly -= static_cast<float>(knob_->getHeight() / 2);
  } else {
    lx -= static_cast<float>(knob_->getWidth() / 2);
  }
  const float c = vertical_ ? ly : lx;
  const std::int32_t start = vertical_ ? track_->getY() : track_->getX();

  if (dragging_) {
    // A pointer that rests does not call the setter again, so the script can change the variable
    // meanwhile without it being overwritten.
    if (c == lastCoordinate_) return;
    lastCoordinate_ = c;
    std::int32_t position = start;
    // Before the start the knob stops at the start, past the end at start + travel. With start
    // 100, travel 280, minimum 0 and range 100, a coordinate of 240.5 puts the knob at 240, and
    // offset 140 gives the value 50.
    if (c >= static_cast<float>(start) && c < static_cast<float>(std::int64_t{start} + travel_)) {
      position = static_cast<std::int32_t>(std::floor(c));
    } else if (c >= static_cast<float>(start)) {
      position = saturated(std::int64_t{start} + travel_);
    }
    if (vertical_)
      knob_->setY(position);
    else
      knob_->setX(position);
    if (setter_) setter_(valueAt(saturated(std::int64_t{position} - start), minimum_, range_, travel_));
    return;
  }
  // Only a fresh press starts a drag; a button already held when the pointer comes over the slider
  // does not. The knob itself does not move until a later update.
  if (input_.isDownEdge(platform::VK_LBUTTON)) {
    const float left = static_cast<float>(track_->getX()), top = static_cast<float>(track_->getY());
    const float right = static_cast<float>(track_->getRight()), bottom = static_cast<float>(track_->getBottom());
    if (lx >= left && lx <= right && ly >= top && ly <= bottom) dragging_ = true;
  }
}

// The track goes first so that the knob lies over it.
void CUISlider::onRender(const CMatrix2D& worldMatrix, float opacity, int /*dirtyFlags*/) {
  if (track_) track_->render(worldMatrix, opacity);
  if (knob_) knob_->render(worldMatrix, opacity);
}
