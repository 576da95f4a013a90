#pragma once
// A pixel surface: a width x height grid of pixels in one of the formats of
// pixel_format.h. Software surfaces live in memory (CSurface); the GPU
// renderer has its own kind. Main thread only.

#include <cstdint>

#include "geometry/point.h"
#include "geometry/size.h"

class ISurface : public ISize {
 public:
  // Flag bit for create: the surface will be drawn into (meaningful only to
  // GPU surfaces; memory surfaces store and ignore it).
  static constexpr int kRenderTarget = 1;

  // Replaces the pixels with an uninitialised width x height grid of the
  // format. True (failure) for an unknown format or a size that cannot be
  // held; the surface then has no pixels.
  [[nodiscard]] virtual bool create(int width, int height, int format, int flags) = 0;
  virtual int getFormat() const = 0;
  virtual int getBytesPerPixel() const = 0;
  virtual int getPitch() const = 0;
  // Pitch x height; 0 without pixels.
  virtual int getByteSize() const = 0;
  // Brackets direct pixel access through getRow. No-ops in memory.
  virtual void lock() = 0;
  virtual void unlock() = 0;
  // Start of row y, or null without pixels. y is not checked.
  virtual uint8_t* getRow(int y) = 0;
  virtual const uint8_t* getRow(int y) const = 0;
  // The pixel's bytes as a little-endian value (one byte for format 0, four
  // otherwise); -1 (alpha 255) without pixels, so hit tests on an empty
  // surface hit. The point is not checked.
  virtual uint32_t getPixel(const IPoint& point) const = 0;
  // Every pixel set to value (its low byte for format 0).
  virtual void fill(uint32_t value) = 0;
  // Every byte set to 0.
  virtual void clear() = 0;
  // Hand pending changes to the device / release memory the device can
  // rebuild. No-ops in memory.
  virtual void flush() = 0;
  virtual void economize() = 0;
  // Changes whenever the pixels may have changed (a writing getRow, fill,
  // clear, create): a device's copy made at one count is current while
  // the count stays.
  virtual uint32_t getChangeCount() const = 0;
};
