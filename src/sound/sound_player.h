#pragma once
// Plays one decoded sound through a buffer of the sound device: either one
// buffer holding the whole sound, or a ring of two halves refilled once a
// frame on the main thread (the half being filled is never the one
// playing). A sound that does not loop ends two half periods after its
// last sample, or when the whole buffer has played; then the finish
// callback runs. A sound whose data breaks off while it plays ends there
// the same way, after the failure callback. A loop pass shorter than a
// half is decoded once and repeated from memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sound_device.h"
#include "sound/sound.h"

class CSoundPlayer {
 public:
  enum State { kStopped = 0, kOnce = 1, kLooping = 2 };
  using TCallback = std::function<void()>;
  static constexpr int32_t kHalfMilliseconds = 1000;
  // Whole buffers longer than this play streamed instead.
  static constexpr uint32_t kWholeBufferLimit = 64u << 20;

  explicit CSoundPlayer(platform::ISoundDevice& device) : device_(device) {}
  ~CSoundPlayer() { close(); }

  // True on failure (the player is then closed).
  bool open(std::shared_ptr<ISound> sound, bool wholeBuffer, int32_t halfMilliseconds = kHalfMilliseconds);
  void close();
  void update();
  bool play(bool loop);
  void stop();
  State state() const { return state_; }
  int32_t volume() const { return volume_; }
  int32_t pan() const { return pan_; }
  void setVolume(int32_t volume);
  void setPan(int32_t pan);
  void setFinishCallback(TCallback callback) { finish_ = std::move(callback); }
  // Told once a play when the sound's data cannot be read on.
  void setFailureCallback(TCallback callback) { failure_ = std::move(callback); }
  void clearFinishCallback() { finish_ = nullptr; }
  const TCallback& finishCallback() const { return finish_; }
  ISound* sound() const { return sound_.get(); }
  // Bytes of the device buffer it holds (0 when closed).
  uint32_t bufferBytes() const { return buffer_ ? buffer_->size() : 0; }
  // Bytes per half of the streaming ring (0 for a whole buffer).
  uint32_t halfSize() const { return wholeBuffer_ ? 0 : half_; }

 private:
  // Reads into [out, out + bytes); the rest is, looping, the sound again,
  // else silence (then `ranShort`).
  void fill(uint8_t* out, uint32_t bytes, bool loop, bool& ranShort);
  // Keeps the bytes of a pass that began with a rewind, while they fit in
  // a half.
  void record(const uint8_t* bytes, uint32_t count);
  // Writes the remembered loop pass round and round into [out, out + bytes).
  void repeatLoop(uint8_t* out, uint32_t bytes);
  void forgetLoop();
  void finished();

  platform::ISoundDevice& device_;
  std::unique_ptr<platform::ISoundBuffer> buffer_;
  std::shared_ptr<ISound> sound_;
  uint32_t half_ = 0;
  uint8_t silence_ = 0;
  State state_ = kStopped;
  int32_t volume_ = 1000;
  int32_t pan_ = 0;
  TCallback finish_;
  TCallback failure_;
  bool failed_ = false;
  bool recording_ = false;
  std::vector<uint8_t> recorded_;
  std::vector<uint8_t> loop_;
  size_t loopAt_ = 0;
  bool wholeBuffer_ = false;
  bool nextIsSecond_ = false;
  int32_t endCountdown_ = 0;
};
