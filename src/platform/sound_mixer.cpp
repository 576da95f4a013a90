/*
 * Mixes the rings of the playing voices into 16-bit stereo. createBuffer makes a voice, lists it
 * in voices_ and returns a CMixBuffer that controls it; mix adds the listed voices into a float
 * accumulator, then rounds and clamps the sums. The mixer's mutex guards the list and the state of
 * the listed voices. Callers write to a staging copy between lock and unlock, so the mutex is held
 * only for the two copies, not while the caller fills the data.
 */
#include "platform/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {

// One ring with its cursor and gains. Its methods take no lock: whoever calls them on a listed
// voice must hold the mixer's mutex.
struct CSoundMixer::CVoice {
  SoundFormat format;
  std::vector<uint8_t> ring;
  uint32_t frames = 0;     // whole frames in the ring
  uint64_t position = 0;   // 32.32 fixed point, in frames
  uint64_t step = 0;       // source frames per output frame, 32.32
  bool playing = false;
  bool looping = false;
  int32_t volume = 0;
  int32_t pan = 0;
  float left = 1.0f;
  float right = 1.0f;

  void updateGains() {
    const auto attenuation = [](int32_t millibels) {
      if (millibels <= -10000) return 0.0;
      if (millibels >= 0) return 1.0;
      // Hundredths of a decibel to an amplitude factor: -600 gives 10 to the power -0.3, about
      // 0.5. Values above 0 do not amplify.
      return std::pow(10.0, millibels / 2000.0);
    };
    const double base = attenuation(volume);
    // Pan only lowers the far side: a pan of 600 halves the left gain and leaves the right at the
    // base.
    left = static_cast<float>(base * (pan > 0 ? attenuation(-pan) : 1.0));
    right = static_cast<float>(base * (pan < 0 ? attenuation(pan) : 1.0));
  }

  float sample(uint32_t frame, int channel) const {
    // A mono ring feeds its one channel to both sides.
    const int source = format.channels == 1 ? 0 : channel;
    if (format.bitsPerSample == 8) {
      // Unsigned 8-bit samples centre on 128 and are scaled to the 16-bit range: 0 becomes -32768
      // and 255 becomes 32512.
      return static_cast<float>(static_cast<int>(ring[frame * format.channels + source]) - 128) * 256.0f;
    }
    // Two bytes per sample, low byte first, whatever the host's byte order.
    const size_t at = (static_cast<size_t>(frame) * format.channels + source) * 2;
    return static_cast<float>(static_cast<int16_t>(ring[at] | (ring[at + 1] << 8)));
  }

  // Adds up to `count` frames into out; stops a one-shot ring at its end.
  void mixInto(float* out, size_t count) {
    for (size_t i = 0; i < count && playing; ++i) {
      uint32_t frame = static_cast<uint32_t>(position >> 32);
      if (frame >= frames) {
        if (!looping) {
          playing = false;
          // Parks the cursor exactly at the end, which getCurrentPosition reports as 0.
          position = static_cast<uint64_t>(frames) << 32;
          break;
        }
        position -= static_cast<uint64_t>(frames) << 32;
        frame = static_cast<uint32_t>(position >> 32);
      }
      const uint32_t fraction = static_cast<uint32_t>(position);
      uint32_t next = frame + 1;
      // The last frame of a one-shot ring has no neighbour and is used as it is; a looping ring
      // blends it with frame 0, so the seam is interpolated too.
      const bool hasNext = next < frames || looping;
      if (next >= frames) next = 0;
      // Scales the low 32 bits to a weight from 0 to 1: a fraction of 2147483648 gives 0.5,
      // halfway between the two frames.
      const float weight = static_cast<float>(fraction) * (1.0f / 4294967296.0f);
      for (int channel = 0; channel < 2; ++channel) {
        float value = sample(frame, channel);
        if (fraction != 0 && hasNext) value += (sample(next, channel) - value) * weight;
        out[i * 2 + channel] += value * (channel == 0 ? left : right);
      }
      position += step;
    }
  }
};

class CMixBuffer : public ISoundBuffer {
 public:
  CMixBuffer(std::shared_ptr<CSoundMixer> mixer, CSoundMixer::CVoice* voice)
      : mixer_(std::move(mixer)), voice_(voice), size_(static_cast<uint32_t>(voice->ring.size())) {}
  // Takes the voice off the mixer's list before it is deleted; mixer_ is still held here, so its
  // mutex and list exist.
  ~CMixBuffer() override { mixer_->remove(voice_); }

  uint8_t* lock(uint32_t offset, uint32_t bytes) override {
    if (offset >= size_) return nullptr;
    // The range is cut at the ring's end and does not wrap: 200 bytes at offset 900 of a 1000-byte
    // ring become 100.
    bytes = std::min(bytes, size_ - offset);
    if (bytes == 0) return nullptr;
    staging_.resize(bytes);
    std::lock_guard<std::mutex> guard(mixer_->mutex_);
    // Starts from the ring's present bytes, so what the caller leaves untouched is written back
    // unchanged by unlock.
    std::memcpy(staging_.data(), voice_->ring.data() + offset, bytes);
    lockedAt_ = offset;
    return staging_.data();
  }
  void unlock() override {
    // Empty staging means no lock is open, so an extra unlock does nothing.
    if (staging_.empty()) return;
    std::lock_guard<std::mutex> guard(mixer_->mutex_);
    std::memcpy(voice_->ring.data() + lockedAt_, staging_.data(), staging_.size());
    staging_.clear();
  }
  void play(bool loop) override {
    std::lock_guard<std::mutex> guard(mixer_->mutex_);
    voice_->looping = loop;
    voice_->playing = voice_->frames > 0;
  }
  void stop() override {
    std::lock_guard<std::mutex> guard(mixer_->mutex_);
    voice_->playing = false;
  }
  void setCurrentPosition(uint32_t byteOffset) override {
    std::lock_guard<std::mutex> guard(mixer_->mutex_);
    // Rounds down to a whole frame and stops at the end: with 4-byte frames, byte 7 selects frame
    // 1.
    const uint32_t frame = std::min<uint32_t>(byteOffset / voice_->format.blockAlign(), voice_->frames);
    voice_->position = static_cast<uint64_t>(frame) << 32;
  }
  uint32_t getCurrentPosition() const override {
    std::lock_guard<std::mutex> guard(mixer_->mutex_);
    const uint32_t frame = std::min<uint32_t>(static_cast<uint32_t>(voice_->position >> 32), voice_->frames);
    return (frame == voice_->frames ? 0 : frame) * voice_->format.blockAlign();
  }
  bool isPlaying() const override {
    std::lock_guard<std::mutex> guard(mixer_->mutex_);
    return voice_->playing;
  }
  void setVolume(int32_t millibels) override {
    std::lock_guard<std::mutex> guard(mixer_->mutex_);
    voice_->volume = millibels;
    voice_->updateGains();
  }
  void setPan(int32_t millibels) override {
    std::lock_guard<std::mutex> guard(mixer_->mutex_);
    voice_->pan = millibels;
    voice_->updateGains();
  }
  uint32_t size() const override { return size_; }

 private:
  std::shared_ptr<CSoundMixer> mixer_;
  CSoundMixer::CVoice* voice_;
  uint32_t size_;
  std::vector<uint8_t> staging_;
  uint32_t lockedAt_ = 0;
};

std::unique_ptr<ISoundBuffer> CSoundMixer::createBuffer(const SoundFormat& format, uint32_t bytes) {
  if (!format.valid() || bytes < static_cast<uint32_t>(format.blockAlign())) return nullptr;
  auto* voice = new CVoice;
  voice->format = format;
  // Silence is 128 in unsigned 8-bit samples and 0 in signed 16-bit ones.
  voice->ring.assign(bytes, format.bitsPerSample == 8 ? 128 : 0);
  // A partial frame at the end is never played: 10 bytes of 16-bit stereo hold 2 frames, and 2
  // bytes are left over.
  voice->frames = bytes / format.blockAlign();
  // A 22050 Hz sound gets a step of one half (2147483648), so each source frame spans two output
  // frames.
  voice->step = (static_cast<uint64_t>(format.sampleRate) << 32) / kMixRate;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    voices_.push_back(voice);
  }
  // The buffer shares ownership of the mixer so that it may outlive the
  // device that made it.
  return std::make_unique<CMixBuffer>(shared_from_this(), voice);
}

void CSoundMixer::remove(CVoice* voice) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Once this is done under the mutex, mix can no longer reach the voice, so the delete below
    // needs no lock.
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
  }
  delete voice;
}

bool CSoundMixer::busy() {
  std::lock_guard<std::mutex> guard(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [](const CVoice* voice) { return voice->playing; });
}

void CSoundMixer::mix(int16_t* out, size_t frames) {
  std::lock_guard<std::mutex> guard(mutex_);
  accumulator_.assign(frames * 2, 0.0f);
  for (CVoice* voice : voices_) voice->mixInto(accumulator_.data(), frames);
  const size_t samples = frames * 2;
  size_t i = 0;
#ifdef __SSE2__
  // Rounded to nearest (even on ties) as lrint does, then narrowed with
  // saturation: the same samples, four at a time. Out-of-range and NaN
  // lanes convert to the integer indefinite value, which saturates low, as
  // lrint's does after clamping.
  const __m128 top = _mm_set1_ps(32767.0f);
  const __m128 bottom = _mm_set1_ps(-32768.0f);
  for (; i + 8 <= samples; i += 8) {
    const __m128 low = _mm_max_ps(bottom, _mm_min_ps(top, _mm_loadu_ps(accumulator_.data() + i)));
    const __m128 high = _mm_max_ps(bottom, _mm_min_ps(top, _mm_loadu_ps(accumulator_.data() + i + 4)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(_mm_cvtps_epi32(low), _mm_cvtps_epi32(high)));
  }
#endif
  // Finishes what the blocks of eight leave, or does all of it without SSE2: of 10 frames, 20
  // samples, the last 4 come here.
  for (; i < samples; ++i) {
    out[i] = static_cast<int16_t>(std::clamp(std::lrint(accumulator_[i]), -32768L, 32767L));
  }
}

}  // namespace platform
