// A whole frame of the software compositor at 1920x1080: eight full-screen
// layers with straight alpha drawn through the display system (clear,
// tree, bars), beside a memcpy of one frame measured in the same run.
// Counters: ms per frame, and x_memcpy = frame time / memcpy time.
// "compose" stops before the window; "present" also hands the frame to a
// window on the dummy video driver.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/window.h"
#include "display/display_system.h"
#include "display/layer.h"
#include "display/velmora_layer.h"
#include "platform/window.h"
#include "render/graphics_renderer.h"
#include "render/surface.h"

#include "support/memcpy_baseline.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLayers = 8;

using TClock = std::chrono::steady_clock;

// A window that only tells its client size: the frame is composed but
// shown nowhere.
class CSizeOnlyWindow : public CWindow {
 public:
  CSizeOnlyWindow(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
  }
};

double memcpySeconds() {
  static const double seconds = medianMemcpySeconds(size_t{kWidth} * kHeight * 4);
  return seconds;
}

void report(benchmark::State& state, double seconds) {
  const double perFrame = seconds / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["ms"] = perFrame * 1e3;
  state.counters["memcpy_ms"] = memcpySeconds() * 1e3;
  state.counters["x_memcpy"] = perFrame / memcpySeconds();
}

// Alpha as in real art: mostly transparent or opaque, edges between.
void addAlphaLayers(CDisplaySystem& display) {
  std::mt19937 random(7);
  for (int i = 0; i < kLayers; ++i) {
    auto image = display.getRenderer()->createSurface();
    image->create(kWidth, kHeight, 2, 0);
    for (int y = 0; y < kHeight; ++y) {
      uint8_t* row = image->getRow(y);
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t colour = random();
        std::memcpy(row + x * 4, &colour, 4);
        const uint32_t kind = colour >> 29;
        row[x * 4 + 3] = kind < 3 ? 0 : kind < 6 ? 255 : static_cast<uint8_t>(colour >> 8);
      }
    }
    auto layer = display.getRenderer()->createLayer();
    layer->setImage(image);
    display.getRoot().setChild(std::to_string(i), std::make_shared<CVelmoraLayer>(display.getRenderer(), layer));
  }
  display.getRoot().commit();
}

void runFrames(benchmark::State& state, CWindow& window) {
  CDisplaySystem display(window, nullptr);
  if (display.create(CDisplaySystem::CSettings{}, {})) {
    state.SkipWithError("no renderer");
    return;
  }
  addAlphaLayers(display);
  display.update();
  display.render();  // prepares the layers once, as a static scene would
  double seconds = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    display.update();
    display.render();
    benchmark::ClobberMemory();
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
  }
  report(state, seconds);
}

void BM_Memcpy(benchmark::State& state) {
  const double seconds = timedMemcpyLoop(state, size_t{kWidth} * kHeight * 4);
  report(state, seconds);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_FrameCompose(benchmark::State& state) {
  CSizeOnlyWindow window(kWidth, kHeight);
  runFrames(state, window);
}
BENCHMARK(BM_FrameCompose)->Unit(benchmark::kMillisecond);

void BM_FramePresent(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (platform::initialiseDisplay({true, true})) {
    state.SkipWithError("no display");
    return;
  }
  platform::setDesktopSizeOverride({kWidth, kHeight});
  {
    CWindow window;
    if (window.create(0, 0, kWidth, kHeight, "Bench", "", platform::WS_POPUP, 1, nullptr)) {
      state.SkipWithError("no window");
    } else {
      runFrames(state, window);
    }
    window.destroy();
  }
  platform::setDesktopSizeOverride({0, 0});
  platform::shutdownDisplay();
}
BENCHMARK(BM_FramePresent)->Unit(benchmark::kMillisecond);

}  // namespace
