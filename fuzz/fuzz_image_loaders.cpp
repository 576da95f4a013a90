// The loader chain (PNG, JPEG, PSD) on any bytes, PNG header reading and
// whole-stream decoding, and JPEG decoding with an alpha picture (the input
// split in two at a point its first byte chooses); the same bytes as an MJA
// file, played frame by frame on a virtual clock.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "support/recording_surface.h"
#include "render/image_loaders.h"
#include "render/image_memory_file.h"
#include "render/jpeg_loader.h"
#include "render/mja_player.h"
#include "render/png_loader.h"
#include "render/psd_loader.h"
#include "platform/clock.h"

namespace {
// Larger pictures are refused like a failed allocation, which keeps the
// fuzzer's memory small.
constexpr long long kMaxPixels = 1 << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto png = std::make_shared<CPng>();
  auto jpeg = std::make_shared<CJpg>();
  CImageLoaders loaders(std::make_shared<CFileFactory>());
  loaders.addLoader(png);
  loaders.addLoader(jpeg);
  loaders.addLoader(std::make_shared<CPsdLoader>());
  {
    RecordingSurface surface(kMaxPixels);
    CImageMemoryFile stream(data, size);
    loaders.load(&surface, stream);
  }
  {
    CImageMemoryFile stream(data, size);
    png->load(nullptr, stream);
    png->setReadWholeStream(true);
    RecordingSurface surface(kMaxPixels);
    CImageMemoryFile again(data, size);
    png->load(&surface, again);
  }
  if (size > 1) {
    const std::size_t split = 1 + (static_cast<std::size_t>(data[0]) * (size - 1)) / 256;
    RecordingSurface surface(kMaxPixels);
    // A refusal is as good an outcome as a picture.
    static_cast<void>(jpeg->decode(&surface, data + split, size - split, data + 1, split - 1));
  }
  {
    static platform::CVirtualClock* clock = [] {
      auto made = std::make_unique<platform::CVirtualClock>();
      platform::CVirtualClock* raw = made.get();
      platform::setClock(std::move(made));
      return raw;
    }();
    CMja player;
    if (!player.open(std::make_shared<RecordingSurface>(kMaxPixels), std::make_shared<CImageMemoryFile>(data, size), true)) {
      // The first update starts the clock; each later one reaches the next
      // frame, and past the last the loop starts again.
      player.update();
      for (int step = 0; step < 16 && player.isPlaying(); ++step) {
        clock->advance(static_cast<std::uint32_t>(player.getFrameDuration()) + 1);
        player.update();
      }
    }
  }
  return 0;
}
