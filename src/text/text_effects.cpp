/*
 * Turns one effect record into a registered tween that drives a single property of a display
 * object. The caller takes a CEffectValues snapshot first and passes it with each record; write
 * then sends both the starting value and the tween's steps to the setter that the record's param
 * chooses.
 */
#include "text/text_effects.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "timing/tween.h"
#include "timing/tween_registry.h"

namespace {

void write(IDisplayObject& target, int param, int value) {
  switch (param) {
    case 0: target.setX(value); break;
    case 1: target.setY(value); break;
    case 2: target.setAlpha(value); break;
    case 3: target.setXScale(value); break;
    case 4: target.setYScale(value); break;
    default: target.setRotate(value); break;
  }
}

}  // namespace

CEffectValues::CEffectValues(const IDisplayObject& target)
    : values{target.getX(),      target.getY(),      target.getAlpha(),
             target.getXScale(), target.getYScale(), target.getRotate()} {}

std::optional<std::int32_t> startEffectTween(const std::shared_ptr<IDisplayObject>& target, const CTweenInfo& info,
                                             double order, const CEffectValues& before) {
  if (!target || info.param < 0 || info.param > 5) return std::nullopt;
  const double value = before.values[info.param];
  // Adding in double keeps value + diff from overflowing an int. Appearing with value 255 and diff
  // -255 gives moved 0, so the tween runs from 0 to 255.
  const double moved = value + info.diff;
  const double from = info.out ? value : moved;
  const double to = info.out ? moved : value;
  const int param = info.param;
  // Without this write an appearing target would keep its final value until the tween's first
  // step.
  if (!info.out) write(*target, param, static_cast<int>(std::clamp(from, -2147483648.0, 2147483647.0)));
  const double delay = std::clamp(std::trunc(static_cast<double>(info.delay) * order), 0.0, 2147483647.0);
  // The tween holds its target weakly, so a dropped page can free its nodes and later steps do
  // nothing.
  std::weak_ptr<IDisplayObject> weak = target;
  auto tween = std::make_unique<TTween<int>>(
      [weak, param](int v) {
        if (const auto object = weak.lock()) write(*object, param, v);
      },
      from, to, info.time, static_cast<std::int32_t>(delay));
  tween->setEasing(info.easing);
  tween->setYoyoCount(info.yoyo);
  return CTweenRegistry::instance().add(std::move(tween));
}
