#pragma once
// A count of the changes to anything the display tree shows. Every dirty
// flag raised, every property that changes, every child added or removed
// and every layer whose picture moves with time adds one; the display
// composes a frame only when the count moved since the last one (or the
// last frame has not settled), and otherwise leaves the window as it is.
// Main thread only.

#include <cstdint>

namespace display_changes {

inline uint64_t gCount = 0;

inline void note() { ++gCount; }
inline uint64_t count() { return gCount; }

}  // namespace display_changes
