#pragma once
// Drives the frame loop for automated runs: the fixed-step clock, scripted
// input, snapshots of chosen frames, and the quit after a number of frames.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/game_application.h"
#include "app/input_timeline.h"
#include "app/launch_options.h"

class CMainWindow;
namespace platform {
class CVirtualClock;
}

class CHeadlessRunner : public IFrameObserver {
 public:
  // Writes a 32-bit BGRX frame as a PNG file; true on failure.
  using TSnapshotWriter =
      std::function<bool(const std::string& path, const uint32_t* pixels, int width, int height, int pitch)>;

  // `clock` is the virtual clock installed for --fixed-step (nullptr
  // otherwise).
  CHeadlessRunner(const LaunchOptions& options, std::vector<TimelineEvent> timeline, CMainWindow& window,
                  platform::CVirtualClock* clock, TSnapshotWriter writer);

  void frameComing(uint64_t number) override;
  void frameStarting(uint64_t number) override;
  void frameDone(uint64_t number, bool rendered) override;
  // With a frame limit, a script loop that never waits ends the run as the
  // limit does. On the real clock that is a frame still running at the
  // time the whole run would take at 60 frames a second. On the fixed-step
  // clock, where a slow machine must give the same frames as a fast one,
  // it is a frame that has run as many commands as an endless loop, or
  // (a loop of slow commands) one still running after the longer of that
  // time and a minute.
  void frameRunsLong(uint64_t number, uint64_t commands) override;

  // After the loop ended: snapshots of frames that never ran count as
  // failures, each reported.
  void finish(uint64_t framesRun);
  // Snapshots that could not be written.
  int failures() const { return failures_; }

 private:
  void deliver(const TimelineEvent& event);
  // The close box's path, so the game's quit handling runs as it would.
  void quit(const std::string& why);

  const LaunchOptions& options_;
  std::vector<TimelineEvent> timeline_;
  size_t nextEvent_ = 0;
  CMainWindow& window_;
  platform::CVirtualClock* clock_;
  TSnapshotWriter writer_;
  bool quitting_ = false;
  bool presentPathShown_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  int failures_ = 0;
};

// The time of frame n on the fixed-step clock, in whole milliseconds after
// the start: n periods of 1/60 s, rounded down.
uint32_t fixedStepMilliseconds(uint64_t frame);
