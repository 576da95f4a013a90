#pragma once
// The process-wide registry of running tweens, advanced once per frame with
// the frame time before the script runs. Keys count up from 0 in creation
// order; all tweens of a frame see the same time, and tweens registered
// during an update (by completions) first move in the next frame. Main
// thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "timing/tween.h"

class CTweenRegistry {
 public:
  // Created on first use.
  static CTweenRegistry& instance();
  // Destroys every tween still registered (at shutdown).
  static void destroy();

  int32_t add(std::unique_ptr<ITween> tween);
  bool isActive(int32_t key) const;
  void stopTween(int32_t key);
  void finishTween(int32_t key);
  // Stop or finish every tween of a key set and empty it first, so that
  // tweens the completions start are added to it afresh and stay.
  void stopTweens(std::vector<int32_t>& keys);
  void finishTweens(std::vector<int32_t>& keys);
  // Destroys every tween (the engine that they move is going).
  void clear();
  // Advances every tween to now and deletes the finished ones.
  void update(uint32_t now);
  // Tweens held, finished or not (both maps).
  size_t size() const { return main_.size() + pending_.size(); }

 private:
  ITween* find(int32_t key) const;

  std::map<int32_t, std::unique_ptr<ITween>> main_;
  std::map<int32_t, std::unique_ptr<ITween>> pending_;
  int32_t nextKey_ = 0;
  bool updating_ = false;
  std::vector<int32_t> finished_;
};
