#pragma once
// A set of playing sounds addressed by integer handles (never reused),
// each with its player, its gain factors and the tweens that move them.
// The player's volume is the master volume times every factor in key
// order (kFadeKey, kGainKey, kUserGainKey), each per mille. Fades and pans
// are tweens of the process-wide registry, advanced with the frame clock.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "sound/sound_player.h"

class CSoundLoaders;

class CSoundManager {
 public:
  static constexpr int32_t kFadeKey = -1;
  static constexpr int32_t kGainKey = 0;
  static constexpr int32_t kUserGainKey = 1;
  static constexpr int32_t kPanTweenKey = -2;

  class CSoundObject {
   public:
    explicit CSoundObject(platform::ISoundDevice& device) : player(device) {}
    ~CSoundObject();
    CSoundPlayer player;
    std::map<int32_t, int32_t> gains;
    std::map<int32_t, int32_t> tweens;  // key → tween registry key
  };

  CSoundManager(std::shared_ptr<CSoundLoaders> loaders, platform::ISoundDevice& device)
      : loaders_(std::move(loaders)), device_(device) {}

  // The buffers of all its sounds together hold at most this much.
  static constexpr uint64_t kMostBufferedBytes = 128u << 20;

  // The handle of a new stopped sound, 0 when the file does not load or
  // (then `overBudget` is set) its buffer would pass kMostBufferedBytes.
  int32_t create(const std::string& name, bool wholeBuffer, bool* overBudget = nullptr);
  // True when the handle is unknown or the sound delivers nothing.
  bool play(int32_t handle, int32_t fadeInMs, bool loop);
  // 0 ms removes the sound at once; otherwise it fades out, then stops
  // (its handle stays valid until the next create).
  void stop(int32_t handle, int32_t fadeOutMs);
  void setGain(int32_t handle, int32_t key, int32_t value, int32_t ms);
  void setPan(int32_t handle, int32_t pan, int32_t ms);
  // The factor (1000 when unset), -1 for an unknown handle.
  int32_t gain(int32_t handle, int32_t key) const;
  int32_t state(int32_t handle) const;
  int32_t pan(int32_t handle) const;
  void setFinishCallback(int32_t handle, std::function<void()> callback);
  void clearFinishCallback(int32_t handle);
  void setFailureCallback(int32_t handle, std::function<void()> callback);
  void setMasterVolume(int32_t volume);
  int32_t masterVolume() const { return master_; }
  void setSuspended(bool suspended);
  void updateAll();
  bool exists(int32_t handle) const { return objects_.count(handle) != 0; }
  // The sound is an introduction that will not continue.
  bool continuationMissing(int32_t handle) const;

 private:
  CSoundObject* find(int32_t handle) const;
  void applyVolume(CSoundObject& object) const;
  // Sets a gain factor of the object and its volume.
  std::function<void(CSoundObject&, int32_t)> gainWriter(int32_t key);
  // Stops the tween under that key of the object, if one runs.
  static void stopTween(CSoundObject& object, int32_t key);
  // A tween of an integer of the object from → to over ms; `write` is
  // given the object and the value, `done` runs at the end.
  void startTween(int32_t handle, int32_t key, int32_t from, int32_t to, int32_t ms,
                  std::function<void(CSoundObject&, int32_t)> write, std::function<void(CSoundObject&)> done = {});

  std::shared_ptr<CSoundLoaders> loaders_;
  platform::ISoundDevice& device_;
  int32_t nextHandle_ = 1;
  int32_t master_ = 1000;
  bool suspended_ = false;
  std::map<int32_t, std::unique_ptr<CSoundObject>> objects_;
};
