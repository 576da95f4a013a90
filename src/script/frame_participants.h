#pragma once
// The per-frame work of the subsystems, run at the start of every frame
// step in a fixed order of phases; within a phase, in the order the
// participants were added.

#include <cstdint>
#include <functional>
#include <vector>

enum class FramePhase : int {
  Tweens = 0,        // every tween advanced to the frame time
  Releases = 1,      // objects whose release was put off
  Display = 2,       // the layer tree's update
  Sound = 3,         // the sound managers and their buffers
  DebugChannel = 4,  // the in-memory log sent, the channel polled
  DebugServer = 5,
  Volume = 6,        // the sound volumes follow their variables
  ScriptHandler = 7, // the Lua frame handler
};

class CFrameParticipants {
 public:
  using TStep = std::function<void(uint32_t time)>;

  void add(FramePhase phase, TStep step);
  // Runs every step in phase order; a step that runs out of memory is cut
  // short alone (outOfMemory is told) and the next one runs.
  void run(uint32_t time, const std::function<void()>& outOfMemory = {}) const;
  bool empty() const { return steps_.empty(); }

 private:
  struct CEntry {
    FramePhase phase;
    TStep step;
  };
  std::vector<CEntry> steps_;  // sorted by phase, stable
};
