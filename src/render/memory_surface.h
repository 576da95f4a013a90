#pragma once
// CSurface: a surface whose pixels live in an owned memory block.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/page_memory.h"

#include "render/surface.h"

class CSurface : public ISurface {
 public:
  // Largest width or height, and largest pixel block, create accepts: far
  // beyond any screen or image the engine draws, small enough that every
  // byte offset fits an int.
  static constexpr int kMaxSide = 32768;
  static constexpr int kMaxByteSize = 1 << 30;

  // Why create refuses a picture of this size ("20000 x 20000 pixels of 4
  // bytes: more than the 1073741824 bytes a picture may hold"); empty when
  // the size is accepted.
  static std::string sizeProblem(int width, int height, int format);

  CSurface() = default;
  CSurface(const CSurface&) = delete;
  CSurface& operator=(const CSurface&) = delete;

  int getWidth() const override { return width_; }
  int getHeight() const override { return height_; }
  // Frees the old pixels first. Negative sizes, sizes beyond the limits and
  // a failed allocation fail like an unknown format: no pixels, size 0 x 0.
  bool create(int width, int height, int format, int flags) override;
  int getFormat() const override { return format_; }
  int getBytesPerPixel() const override;
  int getPitch() const override { return getBytesPerPixel() * width_; }
  int getByteSize() const override { return getPitch() * height_; }
  void lock() override {}
  void unlock() override {}
  uint8_t* getRow(int y) override;
  const uint8_t* getRow(int y) const override;
  uint32_t getPixel(const IPoint& point) const override;
  void fill(uint32_t value) override;
  void clear() override;
  void flush() override {}
  void economize() override {}

  uint32_t getChangeCount() const override { return writes_; }
  int getFlags() const { return flags_; }
  // What a renderer keeps of these pixels on its device (a texture); it
  // goes with the surface. Main thread only, like the pixels.
  std::shared_ptr<void>& deviceCopy() const { return deviceCopy_; }

  // For each row of a format-2 surface, the columns [first, end) outside
  // which every alpha byte is 0 (first == end for a fully transparent row):
  // what drawing may skip. Worked out by scanning the pixels the second
  // time it is asked for with no possible write in between (a non-const
  // getRow, fill, clear or create), so that pictures rewritten every frame
  // never pay for the scan; null before that and for other formats.
  struct CAlphaSpan {
    int32_t first;
    int32_t end;
  };
  const std::vector<CAlphaSpan>* findAlphaSpans() const;

 private:
  platform::CPages pixels_;
  int width_ = 0;
  int height_ = 0;
  int format_ = 2;
  int flags_ = 0;
  // Counts the chances of a write; the spans belong to one count.
  uint32_t writes_ = 0;
  mutable uint32_t spansAskedAt_ = 0;
  mutable bool spansAsked_ = false;
  mutable bool spansReady_ = false;
  mutable std::vector<CAlphaSpan> spans_;
  mutable std::shared_ptr<void> deviceCopy_;
};
