#include "script/frame_participants.h"

#include <algorithm>

void CFrameParticipants::add(FramePhase phase, TStep step) {
  const auto place = std::upper_bound(steps_.begin(), steps_.end(), phase,
                                      [](FramePhase p, const CEntry& entry) { return p < entry.phase; });
  steps_.insert(place, CEntry{phase, std::move(step)});
}

void CFrameParticipants::run(uint32_t time) const {
  for (const CEntry& entry : steps_) entry.step(time);
}
