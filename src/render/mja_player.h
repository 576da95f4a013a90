#pragma once
// CMja: plays an MJA file (a header and a sequence of JPEG pictures, each
// optionally with a greyscale JPEG alpha picture) into one surface, a frame
// at a time by the platform clock.
//
// Layout, little-endian: "MJA", flags (bit 0: every frame has an alpha
// picture), frames per second (32-bit), then until the end for each frame
// its JPEG size (32-bit) and data, and with flag bit 0 the alpha size and
// data.

#include <cstdint>
#include <memory>
#include <vector>

#include "render/jpeg_loader.h"
#include "render/surface.h"
#include "storage/file.h"

class CMja {
 public:
  // Reads the header and the frame table and shows frame 0. True (failed)
  // for a wrong magic, a missing or zero frame rate, no whole frame, or a
  // frame 0 that does not decode. A frame cut short by the end of the
  // stream ends the table.
  [[nodiscard]] bool open(const std::shared_ptr<ISurface>& surface, const std::shared_ptr<CFile>& stream, bool loop);
  // Once per frame: the first call after open starts the clock; later calls
  // show the frame the elapsed time reaches. Reaching the last frame stops
  // playback, or with loop starts it again from there.
  void update();
  bool isPlaying() const { return frameDuration_ != 0.0f; }

  int getFrameCount() const { return static_cast<int>(frames_.size()); }
  // Milliseconds per frame; 0 once stopped.
  float getFrameDuration() const { return frameDuration_; }
  // The frame last shown.
  int getCurrentFrame() const { return currentFrame_; }

 private:
  struct CFrame {
    long offset;
    std::uint32_t size;
    std::uint32_t alphaSize;
  };

  bool showFrame(int index);

  std::shared_ptr<ISurface> surface_;
  std::shared_ptr<CFile> stream_;
  CJpg decoder_;
  std::uint8_t flags_ = 0;
  std::vector<CFrame> frames_;
  std::vector<std::uint8_t> picture_;
  std::vector<std::uint8_t> alphaPicture_;
  bool loop_ = false;
  std::uint32_t startTime_ = 0;
  float frameDuration_ = 0.0f;
  int currentFrame_ = -1;
};
