#pragma once
// Sound output: a byte ring per sound in the sound's own PCM format, mixed
// into one stereo 16-bit stream at 44100 Hz. The ring behaves like a
// DirectSound secondary buffer: written through lock/unlock, played once or
// in a loop, with a readable play cursor, a volume in hundredths of a
// decibel (0 full, -10000 silent) and a pan in the same unit (a positive pan
// attenuates the left side). Main thread only; the mixing may run on the
// audio thread, which never calls back into the engine.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct SoundFormat {
  // The fastest rate the mixer resamples: beyond it a sound is mostly
  // thrown away, and its rings would grow with a rate a header made up.
  static constexpr int kMaxSampleRate = 384000;

  int channels = 2;        // 1 or 2
  int bitsPerSample = 16;  // 8 (unsigned) or 16 (signed)
  int sampleRate = 44100;  // 1 .. kMaxSampleRate
  int blockAlign() const { return channels * bitsPerSample / 8; }
  bool valid() const {
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) && sampleRate > 0 &&
           sampleRate <= kMaxSampleRate;
  }
};

class ISoundBuffer {
 public:
  virtual ~ISoundBuffer() = default;
  // A writable view of `bytes` bytes at `offset` (kept inside the ring);
  // nullptr when the range is empty. Only one lock at a time.
  virtual uint8_t* lock(uint32_t offset, uint32_t bytes) = 0;
  // Publishes what was written since lock.
  virtual void unlock() = 0;
  virtual void play(bool loop) = 0;
  virtual void stop() = 0;
  virtual void setCurrentPosition(uint32_t byteOffset) = 0;
  // The play cursor in bytes from the ring's start.
  virtual uint32_t getCurrentPosition() const = 0;
  virtual bool isPlaying() const = 0;
  virtual void setVolume(int32_t millibels) = 0;
  virtual void setPan(int32_t millibels) = 0;
  virtual uint32_t size() const = 0;
};

class ISoundDevice {
 public:
  virtual ~ISoundDevice() = default;
  // A silent, stopped ring of `bytes` bytes; nullptr for a bad format or
  // size.
  virtual std::unique_ptr<ISoundBuffer> createBuffer(const SoundFormat& format, uint32_t bytes) = 0;
  // Once a frame with the frame time (ms). A device without speakers mixes
  // here exactly the samples of the time passed since the last call.
  virtual void update(uint32_t now) = 0;
  // False while no sound card plays the mix (headless or none found).
  virtual bool audible() const = 0;
};

// Output rate and layout of the mix.
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

// Receives every stereo frame the silent device mixes (interleaved left,
// right), for tests and golden output.
using TSoundCapture = std::function<void(const int16_t* frames, size_t count)>;

// The device the engine plays through. With `silent` (headless runs, and
// runs on the virtual clock of --fixed-step), or
// when no audio device opens, a device that consumes samples at the frame
// clock's pace and plays nothing. With VELMORA_SOUND_CAPTURE set to a file
// name, always that device, writing its mix there (raw little-endian
// 16-bit stereo at 44100 Hz); a file that cannot be written is named on
// stderr and nothing is captured. The sound card starts opening in the
// background with the first buffer, not here; the answer is taken in a later
// `update`. `onSilent` is told once (from `update`) when sound turns out
// silent.
std::unique_ptr<ISoundDevice> openSoundDevice(bool silent, std::function<void(const std::string&)> onSilent = {});

// Whether notices about the sound output go to stderr (--verbose).
void setSoundNotices(bool wanted);
bool soundNoticesWanted();

// The frame-clock device with a capture of its output.
std::unique_ptr<ISoundDevice> openSilentSoundDevice(TSoundCapture capture);

}  // namespace platform
