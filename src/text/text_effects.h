#pragma once
// The tween of one effect record on one display object (a character or a
// whole block of a text layer), registered in the tween registry. Main
// thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "display/effect_lists.h"
#include "scene/display_object.h"

// The six properties an effect record can move (left, top, alpha, xscale,
// yscale, rotate), read from a display object.
struct CEffectValues {
  int values[6] = {};
  explicit CEffectValues(const IDisplayObject& target);
};

// Appearing (record not out): the property starts at value + diff at once
// and moves back to value; disappearing: it moves from value to value +
// diff, value being the target's before any record of the same start (so
// that two records on one property do not build on each other). The tween
// waits delay x order ms (truncated) after its first update. The key, or
// nothing for a record without a property.
std::optional<std::int32_t> startEffectTween(const std::shared_ptr<IDisplayObject>& target, const CTweenInfo& info,
                                             double order, const CEffectValues& before);
