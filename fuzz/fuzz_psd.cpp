// Photoshop documents of any bytes: the merged image and the layers, with
// and without un-matting.
#include <cstddef>
#include <cstdint>

#include "support/layer_recorder.h"
#include "support/recording_surface.h"
#include "render/image_memory_file.h"
#include "render/psd_loader.h"

namespace {
// Enough for every seed; larger pictures are refused like a failed
// allocation, which keeps the fuzzer's memory small.
constexpr long long kMaxPixels = 1 << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CPsdLoader loader;
  RecordingSurface surface(kMaxPixels);
  CImageMemoryFile stream(data, size);
  loader.load(&surface, stream);
  for (bool unmatte : {false, true}) {
    loader.setUnmatte(unmatte);
    CLayerRecorderRenderer renderer(kMaxPixels);
    CPsdLoader::TLayerList layers;
    int width = 0;
    int height = 0;
    CImageMemoryFile layerStream(data, size);
    if (loader.loadLayers(layers, width, height, layerStream, renderer) && !layers.empty()) __builtin_trap();
  }
  return 0;
}
