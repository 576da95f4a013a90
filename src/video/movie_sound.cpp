#include "video/movie_sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kFrameBytes = platform::kMixChannels * 2;

}  // namespace

bool CMovieSound::start(platform::ISoundDevice& device, platform::IMovieDecoder& decoder) {
  platform::SoundFormat format;
  format.channels = platform::kMixChannels;
  format.bitsPerSample = 16;
  format.sampleRate = platform::kMixRate;
  ring_ = device.createBuffer(format, kRingBytes);
  if (!ring_) return true;
  written_ = played_ = soundEnd_ = 0;
  cursor_ = 0;
  soundEnded_ = false;
  fill(decoder);
  ring_->play(true);
  return false;
}

void CMovieSound::update(platform::IMovieDecoder& decoder) {
  if (!ring_) return;
  const uint32_t cursor = ring_->getCurrentPosition();
  played_ += (cursor + kRingBytes - cursor_) % kRingBytes;
  cursor_ = cursor;
  // The cursor ran past what was written (a stall longer than the ring):
  // writing goes on from the cursor.
  if (played_ > written_) written_ = played_;
  fill(decoder);
}

void CMovieSound::fill(platform::IMovieDecoder& decoder) {
  // One frame of the ring stays free, so that a full ring is not taken
  // for an empty one.
  uint64_t room = kRingBytes - kFrameBytes - (written_ - played_);
  while (room >= kFrameBytes) {
    const uint32_t offset = static_cast<uint32_t>(written_ % kRingBytes);
    const uint32_t bytes =
        static_cast<uint32_t>(std::min<uint64_t>(room, kRingBytes - offset)) / kFrameBytes * kFrameBytes;
    uint8_t* target = ring_->lock(offset, bytes);
    if (!target) return;
    size_t frames = 0;
    if (!soundEnded_) {
      frames = decoder.readSound(reinterpret_cast<int16_t*>(target), bytes / kFrameBytes);
      if (frames < bytes / kFrameBytes) {
        soundEnded_ = true;
        soundEnd_ = written_ + frames * kFrameBytes;
      }
    }
    std::memset(target + frames * kFrameBytes, 0, bytes - frames * kFrameBytes);
    ring_->unlock();
    written_ += bytes;
    room -= bytes;
  }
}

void CMovieSound::stop() {
  if (ring_) ring_->stop();
  ring_.reset();
}

double CMovieSound::playedMilliseconds() const {
  // To the nearest millisecond: a device that plays whole milliseconds of
  // samples gives back those milliseconds exactly.
  return std::floor(static_cast<double>(played_ / kFrameBytes) * 1000.0 / platform::kMixRate + 0.5);
}
