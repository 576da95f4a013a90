#pragma once
// The message loop and the frame cycle: at most one window message between
// two frames, and frames only while no message waits.

#include <cstdint>
#include <memory>

#include "app/fps.h"
#include "platform/messages.h"

// Watches the loop from outside (the headless runner): it may queue input
// before a frame, and act after one.
class IFrameObserver {
 public:
  virtual ~IFrameObserver() = default;
  // Frame `number` (from 1) is next; called before its messages are
  // fetched, possibly more than once for the same number.
  virtual void frameComing(uint64_t number) = 0;
  // Right before the limiter's wait of frame `number`.
  virtual void frameStarting(uint64_t number) = 0;
  // After frame `number` ran (rendered or, when late, not).
  virtual void frameDone(uint64_t number, bool rendered) = 0;
  // Frame `number` has been running for a long while and has run
  // `commands` script commands (the engine asks from inside it); the
  // observer may queue a quit.
  virtual void frameRunsLong(uint64_t /*number*/, uint64_t /*commands*/) {}
};

class CGameApplication {
 public:
  CGameApplication() : fps_(std::make_shared<CFps>(60)) {}
  virtual ~CGameApplication() = default;

  // Runs until the quit message; returns its exit code.
  virtual int run();
  virtual void update() = 0;
  virtual void render() = 0;
  // Handles one window message.
  virtual void dispatchMessage(const platform::Message& message) = 0;

  CFps& fps() { return *fps_; }
  void setFrameObserver(IFrameObserver* observer) { observer_ = observer; }
  uint64_t frameCount() const { return frames_; }

 protected:
  std::shared_ptr<CFps> fps_;
  IFrameObserver* observer_ = nullptr;
  uint64_t frames_ = 0;
};
