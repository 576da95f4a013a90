/*
 * Keeps the per-frame steps sorted by phase as they are added, so running a frame is one plain
 * pass over the list.
 */
#include "script/frame_participants.h"

#include <algorithm>
#include <new>

void CFrameParticipants::add(FramePhase phase, TStep step) {
  // upper_bound lands behind entries of an equal phase, which preserves the order of adding.
  const auto place = std::upper_bound(steps_.begin(), steps_.end(), phase,
                                      [](FramePhase p, const CEntry& entry) { return p < entry.phase; });
  steps_.insert(place, CEntry{phase, std::move(step)});
}

void CFrameParticipants::run(uint32_t time, const std::function<void()>& outOfMemory) const {
  for (const CEntry& entry : steps_) {
    try {
      entry.step(time);
    } catch (const std::bad_alloc&) {
      if (outOfMemory) outOfMemory();
    }
  }
}
