/*
 * Runs one blend a pixel at a time: the selector turns run-time formats and mode into a template
 * argument, and the chosen routine walks the clipped area between lock and unlock of the target.
 * The plain copy follows the same path with whole rows.
 */
#include <cstddef>
#include <cstring>

#include "render/blend_kernels.h"
#include "render/surface.h"

namespace {

template <class K>
void blendScalar(ISurface& target, const ISurface& source, const CBlendArea& area, int opacity, uint32_t key) {
  if (!haveBlendablePixels(target, source)) return;
  target.lock();
  for (int y = 0; y < area.height; ++y) {
    // Widened before the multiplication so the byte offset is not computed in int; targetX 10
    // starts 40 bytes into the row.
    uint8_t* d = target.getRow(area.targetY + y) + static_cast<std::ptrdiff_t>(area.targetX) * 4;
    const uint8_t* s = source.getRow(area.sourceY + y) + static_cast<std::ptrdiff_t>(area.sourceX) * 4;
    for (int x = 0; x < area.width; ++x) blendPixel<K>(d + x * 4, s + x * 4, opacity, key);
  }
  target.unlock();
}

}  // namespace

TBlendRoutine selectScalarBlendRoutine(int targetFormat, int mode, int sourceFormat, bool opaque) {
  TBlendRoutine routine = nullptr;
  // Only the type of kind matters; without a matching combination the lambda never runs and
  // routine stays null.
  withBlendKind(targetFormat, mode, sourceFormat, opaque, [&](auto kind) { routine = &blendScalar<decltype(kind)>; });
  return routine;
}

void copyBlendArea(ISurface& target, const ISurface& source, const CBlendArea& area) {
  if (!haveBlendablePixels(target, source)) return;
  target.lock();
  for (int y = 0; y < area.height; ++y)
    std::memcpy(target.getRow(area.targetY + y) + static_cast<std::ptrdiff_t>(area.targetX) * 4,
                source.getRow(area.sourceY + y) + static_cast<std::ptrdiff_t>(area.sourceX) * 4,
                static_cast<size_t>(area.width) * 4);
  target.unlock();
}
