#pragma once
// Movie decoding: a container with one picture stream and at most one
// sound stream, read through a source the caller supplies (so movies in
// pack archives play as loose ones do). Pictures come out one at a time
// with their presentation time and are converted on request into 32-bit
// pixels (bytes B, G, R, 255) at any size; sound comes out as interleaved
// signed 16-bit stereo at kMixRate. The decoding libraries are opened the
// first time a movie is, not at start. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The bytes of a movie file. The decoder owns its source.
class IMovieSource {
 public:
  virtual ~IMovieSource() = default;
  // Up to count bytes into buffer; the number read, 0 at the end.
  virtual size_t read(uint8_t* buffer, size_t count) = 0;
  // Moves to offset from the start; true when it cannot.
  virtual bool seekTo(int64_t offset) = 0;
  virtual int64_t position() = 0;
  // -1 when unknown.
  virtual int64_t size() = 0;
};

struct MovieInfo {
  int width = 0;  // coded picture size in pixels
  int height = 0;
  // Width over height as shown (the pixels' own aspect ratio applied).
  double aspect = 1.0;
  // Nominal pictures per second; 0 when the container does not say.
  double frameRate = 0.0;
  bool hasSound = false;
  // The length the container declares (ms); 0 when it does not say.
  double duration = 0.0;

  // How long one picture stays (ms): 40 when the rate is not told.
  double pictureTime() const { return frameRate > 0 ? 1000.0 / frameRate : 40.0; }
};

class IMovieDecoder {
 public:
  virtual ~IMovieDecoder() = default;
  virtual const MovieInfo& info() const = 0;
  // Decodes the next picture, which waits until takePicture, and gives
  // its presentation time in ms from the movie's start (where the earlier
  // of picture and sound begins; a sound that begins later comes out
  // after as much silence, up to ten seconds). True when there is
  // none left: the end of the stream, or data too damaged to go on.
  virtual bool nextPicture(double& milliseconds) = 0;
  // The waiting picture becomes the one shown.
  virtual void takePicture() = 0;
  // The picture shown, scaled to width x height into pixels (rows of pitch
  // bytes, top-down). Nothing before the first takePicture.
  virtual void convertPicture(uint8_t* pixels, int pitch, int width, int height) = 0;
  // Up to frames stereo frames of sound into out (2 x frames samples); the
  // number delivered, 0 once the sound has ended (or when there is none).
  virtual size_t readSound(int16_t* out, size_t frames) = 0;
};

// Opens the movie; null when it cannot be played, with the reason in
// English in reason (not a movie, no picture stream, a codec no decoder
// reads, the decoding libraries missing).
std::unique_ptr<IMovieDecoder> openMovie(std::unique_ptr<IMovieSource> source, std::string& reason);

}  // namespace platform
