/*
 * Holds one block of pixels and hands out row pointers, single pixels and whole-block fills over
 * it. create checks the size through sizeProblem before allocating, and while there is no block
 * getRow returns null and fills do nothing. Calls that could change pixels advance a write
 * counter, which findAlphaSpans compares to tell whether its cached spans still describe the
 * picture.
 */
#include "render/memory_surface.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "render/pixel_format.h"

std::string CSurface::sizeProblem(int width, int height, int format) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (width < 0 || height < 0) return size + ": a negative side";
  if (width > kMaxSide || height > kMaxSide) return size + ": a side beyond " + std::to_string(kMaxSide);
  // Widened to 64 bits before multiplying, because 32768 x 32768 x 4 is 2^32 and overflows an int.
  // 16384 x 16384 x 4 is exactly 1 << 30 and still passes.
  const int64_t bytes = int64_t{width} * height * bytesPerPixel(format);
  if (bytes > kMaxByteSize) {
    return size + " of " + std::to_string(bytesPerPixel(format)) + " bytes: more than the " +
           std::to_string(kMaxByteSize) + " bytes a picture may hold";
  }
  return {};
}

bool CSurface::create(int width, int height, int format, int flags) {
  ++writes_;
  pixels_ = platform::CPages();
  width_ = 0;
  height_ = 0;
  format_ = format;
  flags_ = flags;
  if (!isKnownPixelFormat(format) || !sizeProblem(width, height, format).empty()) return true;
  const int64_t bytes = int64_t{width} * height * bytesPerPixel(format);
  // A zero width or height succeeds without a block, so getRow can return null even though create
  // reported no failure.
  if (bytes > 0) {
    pixels_ = platform::CPages(static_cast<size_t>(bytes));
    if (!pixels_) return true;
  }
  width_ = width;
  height_ = height;
  return false;
}

int CSurface::getBytesPerPixel() const {
  // An unknown format has no pixels; 4 keeps the pitch arithmetic harmless.
  return bytesPerPixel(format_);
}

uint8_t* CSurface::getRow(int y) {
  // Writes through the returned pointer go unseen, so handing it out counts as one. Fetch the
  // pointer again before later writes, or cached spans may go stale.
  ++writes_;
  if (!pixels_) return nullptr;
  return pixels_.data() + static_cast<std::ptrdiff_t>(y) * getPitch();
}

const uint8_t* CSurface::getRow(int y) const {
  if (!pixels_) return nullptr;
  return pixels_.data() + static_cast<std::ptrdiff_t>(y) * getPitch();
}

uint32_t CSurface::getPixel(const IPoint& point) const {
  const uint8_t* row = getRow(point.getY());
  if (!row) return 0xFFFFFFFFu;
  if (format_ == kPixelFormatGrey) return row[point.getX()];
  uint32_t value;
  std::memcpy(&value, row + static_cast<std::ptrdiff_t>(point.getX()) * 4, 4);
  return value;  // little-endian host: bytes B, G, R, A/X
}

void CSurface::fill(uint32_t value) {
  ++writes_;
  if (!pixels_) return;
  const size_t bytes = static_cast<size_t>(getByteSize());
  if (format_ == kPixelFormatGrey) {
    std::memset(pixels_.data(), static_cast<int>(value & 0xFF), bytes);
    return;
  }
  uint8_t pattern[4];
  std::memcpy(pattern, &value, 4);
  // Formats other than grey use 4 bytes per pixel, so the block holds a whole number of patterns.
  for (size_t i = 0; i < bytes; i += 4) std::memcpy(pixels_.data() + i, pattern, 4);
}

void CSurface::clear() {
  ++writes_;
  if (pixels_) std::memset(pixels_.data(), 0, static_cast<size_t>(getByteSize()));
}

const std::vector<CSurface::CAlphaSpan>* CSurface::findAlphaSpans() const {
  if (format_ != kPixelFormatAlpha || !pixels_) return nullptr;
  if (spansAsked_ && spansAskedAt_ == writes_) {
    if (!spansReady_) {
      spans_.resize(static_cast<size_t>(height_));
      for (int y = 0; y < height_; ++y) {
        const uint8_t* row = CSurface::getRow(y);
        int first = 0;
        while (first < width_ && row[first * 4 + 3] == 0) ++first;
        // Alpha values 0, 0, 9, 0 give first 2 and end 3. Stopping at first makes a fully
        // transparent row {width, width}.
        int end = width_;
        while (end > first && row[(end - 1) * 4 + 3] == 0) --end;
        spans_[static_cast<size_t>(y)] = {first, end};
      }
      spansReady_ = true;
    }
    return &spans_;
  }
  spansAsked_ = true;
  spansAskedAt_ = writes_;
  spansReady_ = false;
  return nullptr;
}
