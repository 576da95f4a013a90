#pragma once
// A memory surface that counts create calls, to show that a loader refused
// a file before asking for pixels, and that can refuse sizes above a pixel
// count (fuzzing keeps memory small with it).

#include "render/memory_surface.h"

class RecordingSurface : public CSurface {
 public:
  explicit RecordingSurface(long long maxPixels = 0) : maxPixels_(maxPixels) {}
  bool create(int width, int height, int format, int flags) override {
    ++creates;
    if (maxPixels_ > 0 && static_cast<long long>(width) * height > maxPixels_) {
      CSurface::create(0, 0, format, flags);
      return true;
    }
    return CSurface::create(width, height, format, flags);
  }
  int creates = 0;

 private:
  long long maxPixels_;
};
