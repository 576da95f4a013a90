// A whole frame of the software compositor at 1920x1080: eight full-screen
// layers with straight alpha drawn through the display system (clear,
// tree, bars), beside a memcpy of one frame measured in the same run.
// Counters: ms per frame, and x_memcpy = frame time / memcpy time;
// read_ms is the time to merely read the eight layers' pixels (64 MB) once,
// the floor set by memory when they do not fit the caches.
// "compose" stops before the window; "present" also hands the frame to a
// window on the dummy video driver. art:0 gives every pixel its own alpha
// (the worst case: no run of equal alphas to take a short way through);
// art:1 draws shapes as character art is, opaque inside, transparent
// outside and soft at the edges.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "display/display_system.h"
#include "scene/layer.h"
#include "display/velmora_layer.h"
#include "platform/window.h"
#include "render/graphics_renderer.h"
#include "render/surface.h"

#include "support/alpha_layers.h"
#include "support/memcpy_baseline.h"
#include "support/size_only_window.h"

namespace {

using bench_layers::addAlphaLayers;
using bench_layers::kHeight;
using bench_layers::kLayers;
using bench_layers::kWidth;

using TClock = std::chrono::steady_clock;

// A window that only tells its client size: the frame is composed but
// shown nowhere.
double memcpySeconds() {
  static const double seconds = medianMemcpySeconds(size_t{kWidth} * kHeight * 4);
  return seconds;
}

// The median time to read every byte of eight frame-sized blocks once
// (with the C library's vectorised memchr, which finds nothing in them),
// measured once per run.
double layerReadSeconds() {
  static const double seconds = [] {
    const size_t bytes = size_t{kWidth} * kHeight * 4;
    std::vector<std::vector<uint8_t>> blocks(kLayers, std::vector<uint8_t>(bytes, 1));
    return medianSeconds(11, [&] {
      for (const auto& block : blocks) benchmark::DoNotOptimize(std::memchr(block.data(), 2, block.size()));
    });
  }();
  return seconds;
}

void report(benchmark::State& state, double seconds) {
  const double perFrame = seconds / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["ms"] = perFrame * 1e3;
  state.counters["memcpy_ms"] = memcpySeconds() * 1e3;
  state.counters["x_memcpy"] = perFrame / memcpySeconds();
  state.counters["read_ms"] = layerReadSeconds() * 1e3;
}

void runFrames(benchmark::State& state, platform::CPlatformWindow& window) {
  CDisplaySystem display(window, nullptr);
  if (display.create(CDisplaySystem::CSettings{}, {})) {
    state.SkipWithError("no renderer");
    return;
  }
  addAlphaLayers(display, state.range(0) != 0);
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
BENCHMARK(BM_FrameCompose)->ArgName("art")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FramePresent(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  bench_layers::withFrameWindow(state, {true, true}, [&](platform::CPlatformWindow& window) { runFrames(state, window); });
}
BENCHMARK(BM_FramePresent)->ArgName("art")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
