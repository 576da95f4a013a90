#pragma once
// CVideo: plays one movie over the whole window. Pictures follow one
// clock: the samples the sound device has played of the movie's sound,
// or, for a movie without sound (or without a device), the frame clock
// since the start. The movie has reached its end once its last picture
// has been shown for one picture's time and its sound has played out.
// Drawing puts the picture shown into the renderer's frame, fitted to the
// frame's size (movie_fit.h) and refitted when that size changes. Main
// thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/movie_decoder.h"
#include "video/movie_fit.h"
#include "video/movie_sound.h"

namespace platform {
class ISoundDevice;
}
class IGraphicsRenderer;
class ILayer;
class ISurface;

class CVideo {
 public:
  // device: where the sound plays; null: every movie runs on the frame
  // clock, silent.
  explicit CVideo(platform::ISoundDevice* device) : device_(device) {}
  ~CVideo() { stop(); }
  CVideo(const CVideo&) = delete;
  CVideo& operator=(const CVideo&) = delete;

  // Opens the movie and starts it at frame time now with its first
  // picture. True when it cannot play: the reason (English) in reason.
  [[nodiscard]] bool play(std::unique_ptr<platform::IMovieSource> source, uint32_t now, std::string& reason);
  // Takes the movie's clock to frame time now: the picture for that time
  // becomes the one shown, the sound ring is refilled.
  void update(uint32_t now);
  // Stops the picture and the sound; the movie no longer plays.
  void stop();

  bool isPlaying() const { return decoder_ != nullptr; }
  bool reachedEnd() const { return ended_; }
  // The movie reached its end well before the length its file declares
  // (a file cut short).
  bool endedEarly() const;
  // The movie's clock at the last update (ms).
  double clock() const { return clock_; }
  // The movie time at which the picture shown begins (ms).
  double pictureTime() const { return shownTime_; }
  const platform::MovieInfo& info() const { return decoder_->info(); }

  // The picture shown, fitted into the renderer's frame (nothing else is
  // drawn).
  void draw(IGraphicsRenderer& renderer);

 private:
  void decodeNext();

  platform::ISoundDevice* device_;
  std::unique_ptr<platform::IMovieDecoder> decoder_;
  std::unique_ptr<CMovieSound> sound_;
  uint32_t start_ = 0;
  double clock_ = 0;
  bool waiting_ = false;  // a decoded picture waits for its time
  double waitingTime_ = 0;
  double shownTime_ = 0;
  double pictureTime_ = 0;  // how long one picture stays
  bool ended_ = false;
  bool converted_ = true;  // the surface holds the picture shown
  IGraphicsRenderer* renderer_ = nullptr;
  CMovieRect rect_;
  std::shared_ptr<ISurface> surface_;
  std::shared_ptr<ILayer> layer_;
};
