#pragma once
// A movie's sound through one streaming ring of the sound device, kept
// filled ahead of its play cursor from the decoder; the samples the device
// has played are the movie's clock. After the sound's last sample the ring
// plays silence, so the clock goes on until the picture ends too. Main
// thread only.

#include <cstdint>
#include <memory>

#include "platform/movie_decoder.h"
#include "platform/sound_device.h"

class CMovieSound {
 public:
  // Half a second of the mix: what the ring holds ahead of the cursor.
  static constexpr uint32_t kRingBytes = platform::kMixRate / 2 * platform::kMixChannels * 2;

  // Makes the ring, fills it from the decoder and starts it. True when the
  // device gives no ring.
  [[nodiscard]] bool start(platform::ISoundDevice& device, platform::IMovieDecoder& decoder);
  // Counts what the device played since the last call and refills the
  // ring behind the cursor.
  void update(platform::IMovieDecoder& decoder);
  void stop();

  // Milliseconds of sound played since start.
  double playedMilliseconds() const;
  // The movie's last sample has been played.
  bool finished() const { return soundEnded_ && played_ >= soundEnd_; }

 private:
  void fill(platform::IMovieDecoder& decoder);

  std::unique_ptr<platform::ISoundBuffer> ring_;
  uint64_t written_ = 0;  // bytes written since start
  uint64_t played_ = 0;   // bytes the device played since start
  uint32_t cursor_ = 0;   // the play cursor at the last update
  bool soundEnded_ = false;
  uint64_t soundEnd_ = 0;  // written_ when the last sample went in
};
