/*
 * Feeds a device buffer from a decoded sound. open() chooses between one whole buffer and a ring
 * of two halves, play() fills the first part and starts the device, and update() refills the half
 * the cursor has left until the sound ends. open() and play() return true on failure. Both open()
 * and close() put volume, pan and callbacks back to their defaults, so these are set after open().
 */
#include "sound/sound_player.h"

#include <algorithm>
#include <cstring>

#include "sound/volume_law.h"

bool CSoundPlayer::open(std::shared_ptr<ISound> sound, bool wholeBuffer, int32_t halfMilliseconds) {
  close();
  if (!sound) return true;
  platform::SoundFormat format;
  format.channels = sound->channels();
  format.bitsPerSample = sound->bitsPerSample();
  format.sampleRate = sound->sampleRate();
  if (!format.valid()) return true;
  const uint64_t bytesPerSecond = static_cast<uint64_t>(format.blockAlign()) * format.sampleRate;
  uint64_t half = bytesPerSecond * static_cast<uint64_t>(halfMilliseconds > 0 ? halfMilliseconds : 1) / 1000;
  // A half holds whole sample blocks, or the channels would swap places at the seam: at 44100
  // bytes a second and 4-byte blocks, 15 ms gives 661 bytes, cut to 660.
  half -= half % format.blockAlign();
  if (half == 0) half = format.blockAlign();
  uint64_t size = 2 * half;
  if (wholeBuffer) {
    const uint64_t whole = static_cast<uint64_t>(sound->length()) + sound->continuationLength();
    // A sound too long to hold plays streamed.
    if (whole > 0 && whole <= kWholeBufferLimit) size = whole;
    else wholeBuffer = false;
  }
  buffer_ = device_.createBuffer(format, static_cast<uint32_t>(size));
  if (!buffer_) {
    close();
    return true;
  }
  sound_ = std::move(sound);
  half_ = static_cast<uint32_t>(half);
  // 8-bit PCM is unsigned with its middle at 128; 16-bit samples are signed and rest at 0.
  silence_ = format.bitsPerSample == 8 ? 128 : 0;
  wholeBuffer_ = wholeBuffer;
  buffer_->setVolume(volumeToMillibels(volume_));
  buffer_->setPan(panToMillibels(pan_));
  return false;
}

void CSoundPlayer::close() {
  buffer_.reset();
  sound_.reset();
  state_ = kStopped;
  volume_ = 1000;
  pan_ = 0;
  finish_ = nullptr;
  failure_ = nullptr;
  failed_ = false;
  forgetLoop();
  wholeBuffer_ = false;
  nextIsSecond_ = false;
  endCountdown_ = 0;
  half_ = 0;
}

void CSoundPlayer::record(const uint8_t* bytes, uint32_t count) {
  if (!recording_) return;
  // Giving up here keeps the recording within one half; the next rewind starts a new attempt.
  if (recorded_.size() + count > half_) {
    recording_ = false;
    recorded_ = {};
    return;
  }
  recorded_.insert(recorded_.end(), bytes, bytes + count);
}

void CSoundPlayer::repeatLoop(uint8_t* out, uint32_t bytes) {
  while (bytes > 0) {
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(bytes, loop_.size() - loopAt_));
    std::memcpy(out, loop_.data() + loopAt_, count);
    out += count;
    bytes -= count;
    // With a 300-byte loop at offset 200, a request for 500 bytes copies 100, 300 and 100 and
    // leaves the offset at 100.
    loopAt_ = (loopAt_ + count) % loop_.size();
  }
}

void CSoundPlayer::forgetLoop() {
  recording_ = false;
  recorded_ = {};
  loop_ = {};
  loopAt_ = 0;
}

void CSoundPlayer::fill(uint8_t* out, uint32_t bytes, bool loop, bool& ranShort) {
  ranShort = false;
  uint32_t done = 0;
  bool rewound = false;
  while (done < bytes) {
    if (loop && !loop_.empty()) {
      repeatLoop(out + done, bytes - done);
      return;
    }
    const long got = sound_->read(out + done, bytes - done);
    if (got < 0) {
      // The callback runs while the buffer is still locked and partly filled, so it must not close
      // this player.
      if (!failed_ && failure_) failure_();
      failed_ = true;
      break;
    }
    record(out + done, static_cast<uint32_t>(got));
    done += static_cast<uint32_t>(got);
    if (done == bytes) break;
    // Looping: go round again, unless a whole pass delivered nothing.
    if (!loop || (got == 0 && rewound)) break;
    if (recording_ && !recorded_.empty()) {
      // A whole pass fits in memory: no more rewinds of the decoder.
      loop_ = std::move(recorded_);
      recording_ = false;
      loopAt_ = 0;
      continue;
    }
    // Recording starts at a rewind because a remembered pass has to hold the loop from its first
    // byte.
    sound_->rewind();
    recording_ = true;
    recorded_.clear();
    rewound = got == 0;
  }
  if (done < bytes) {
    std::memset(out + done, silence_, bytes - done);
    ranShort = true;
  }
}

bool CSoundPlayer::play(bool loop) {
  if (!buffer_) return true;
  // A sound already playing goes on undisturbed, and its loop mode is not changed.
  if (state_ != kStopped) return false;
  const uint32_t bytes = wholeBuffer_ ? buffer_->size() : half_;
  uint8_t* out = buffer_->lock(0, bytes);
  if (!out) return true;
  // An introduction without its loop part plays once, as reported.
  if (loop && sound_->continuationMissing()) loop = false;
  forgetLoop();
  failed_ = false;
  sound_->rewind();
  const long first = sound_->read(out, bytes);
  if (first < 1) {
    buffer_->unlock();
    return true;
  }
  bool ranShort = false;
  if (static_cast<uint32_t>(first) < bytes) fill(out + first, bytes - static_cast<uint32_t>(first), loop, ranShort);
  buffer_->unlock();
  endCountdown_ = ranShort ? 2 : 0;
  buffer_->setCurrentPosition(0);
  // The ring has to cycle on the device even for a sound that plays once; its end comes from the
  // countdown in update().
  buffer_->play(!(wholeBuffer_ && !loop));
  state_ = loop ? kLooping : kOnce;
  nextIsSecond_ = true;
  return false;
}

void CSoundPlayer::finished() {
  // Stopping comes first so that the callback finds the state stopped and can call play() again.
  stop();
  if (finish_) {
    // The callback may release this player's owner: nothing runs after it.
    TCallback callback = finish_;
    callback();
  }
}

void CSoundPlayer::update() {
  if (!buffer_ || state_ == kStopped) return;
  if (wholeBuffer_) {
    if (state_ == kOnce && !buffer_->isPlaying()) finished();
    return;
  }
  const uint32_t cursor = buffer_->getCurrentPosition();
  // Waits while the cursor is still inside the half due for refilling.
  if (nextIsSecond_ ? cursor >= half_ : cursor < half_) return;
  uint8_t* out = buffer_->lock(nextIsSecond_ ? half_ : 0, half_);
  if (!out) {
    close();
    return;
  }
  bool ranShort = false;
  fill(out, half_, state_ == kLooping, ranShort);
  buffer_->unlock();
  nextIsSecond_ = !nextIsSecond_;
  if (!ranShort) return;
  // If the second half runs short, the count is set to 2; refilling the first half makes it 1, and
  // refilling the second again makes it 0, when the last data has been played.
  if (endCountdown_ == 0) {
    endCountdown_ = 2;
  } else if (--endCountdown_ == 0) {
    finished();
  }
}

void CSoundPlayer::stop() {
  if (!buffer_ || state_ == kStopped) return;
  state_ = kStopped;
  buffer_->stop();
  buffer_->setCurrentPosition(0);
}

void CSoundPlayer::setVolume(int32_t volume) {
  volume_ = volume;
  if (buffer_) buffer_->setVolume(volumeToMillibels(volume));
}

void CSoundPlayer::setPan(int32_t pan) {
  pan_ = pan;
  if (buffer_) buffer_->setPan(panToMillibels(pan));
}
