#pragma once
// CSurface: a surface whose pixels live in an owned memory block.

#include <memory>

#include "render/surface.h"

class CSurface : public ISurface {
 public:
  // Largest width or height, and largest pixel block, create accepts: far
  // beyond any screen or image the engine draws, small enough that every
  // byte offset fits an int.
  static constexpr int kMaxSide = 32768;
  static constexpr int kMaxByteSize = 1 << 30;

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

  int getFlags() const { return flags_; }

 private:
  std::unique_ptr<uint8_t[]> pixels_;
  int width_ = 0;
  int height_ = 0;
  int format_ = 2;
  int flags_ = 0;
};
