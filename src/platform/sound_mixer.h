#pragma once
// The software mixer behind the sound device: the rings of every playing
// sound, resampled (linear, 32.32 fixed-point cursor) into one stereo
// 16-bit stream. One mutex guards the rings; the mixing thread and the
// engine thread each hold it briefly.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound_device.h"

namespace platform {

class CSoundMixer : public std::enable_shared_from_this<CSoundMixer> {
 public:
  struct CVoice;

  // The mixer must be held by a shared_ptr: its buffers share it.
  std::unique_ptr<ISoundBuffer> createBuffer(const SoundFormat& format, uint32_t bytes);
  // Mixes `frames` stereo frames into out (2 × frames samples).
  void mix(int16_t* out, size_t frames);
  // Some ring is playing.
  bool busy();

 private:
  friend class CMixBuffer;
  void remove(CVoice* voice);

  std::mutex mutex_;
  std::vector<CVoice*> voices_;
  std::vector<float> accumulator_;
};

}  // namespace platform
