// A 1920x1080 frame of eight full-screen layers with straight alpha,
// composed by the GL renderer and by the software renderer in the same
// run, beside a memcpy of one frame. Here the only GL is Mesa's llvmpipe,
// which draws on the CPU: the figures say what GL costs without a GPU.
// Counters: ms per frame, x_memcpy = frame time / memcpy time, and for GL
// x_software = GL frame time / software frame time (of the same run).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/display_system.h"
#include "display/velmora_layer.h"
#include "platform/window.h"
#include "render/gl_renderer.h"
#include "render/graphics_renderer.h"
#include "render/surface.h"
#include "scene/display_changes.h"
#include "scene/layer.h"

#include "support/alpha_layers.h"
#include "support/memcpy_baseline.h"

namespace {

using bench_layers::kHeight;
using bench_layers::kWidth;

using TClock = std::chrono::steady_clock;

double gSoftwareMs = 0;

double memcpySeconds() {
  static const double seconds = medianMemcpySeconds(size_t{kWidth} * kHeight * 4);
  return seconds;
}

void runFrames(benchmark::State& state, const char* renderer) {
  const bool wantGl = std::strcmp(renderer, "gl") == 0;
  bench_layers::withFrameWindow(state, {true, false, wantGl}, [&](platform::CPlatformWindow& window) {
    CDisplaySystem display(window, nullptr);
    CDisplaySystem::CSettings settings;
    settings.renderer = renderer;
    auto* gl = display.create(settings, {}) ? nullptr : dynamic_cast<CGlRenderer*>(display.getRenderer().get());
    if (wantGl && !gl) {
      state.SkipWithError(("no GL: " + display.rendererChoice()).c_str());
      return;
    }
    bench_layers::addAlphaLayers(display, false);
    display.update();
    display.render();  // the pictures reach their textures once
    if (gl) gl->finish();
    double seconds = 0;
    for (auto _ : state) {
      const auto start = TClock::now();
      // Every frame is composed again, as while something moves.
      display_changes::note();
      display.update();
      display.render();
      if (gl) gl->finish();
      seconds += std::chrono::duration<double>(TClock::now() - start).count();
    }
    const double ms = seconds / static_cast<double>(std::max<int64_t>(state.iterations(), 1)) * 1e3;
    state.counters["ms"] = ms;
    state.counters["x_memcpy"] = ms / (memcpySeconds() * 1e3);
    if (gl) {
      state.SetLabel("Mesa " + gl->deviceName());
      if (gSoftwareMs > 0) state.counters["x_software"] = ms / gSoftwareMs;
    } else {
      gSoftwareMs = ms;
    }
  });
}

void BM_Memcpy(benchmark::State& state) {
  const double seconds = timedMemcpyLoop(state, size_t{kWidth} * kHeight * 4);
  state.counters["ms"] = seconds / static_cast<double>(std::max<int64_t>(state.iterations(), 1)) * 1e3;
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_SoftwareFrame(benchmark::State& state) { runFrames(state, "software"); }
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond);

void BM_GlFrame(benchmark::State& state) { runFrames(state, "gl"); }
BENCHMARK(BM_GlFrame)->Unit(benchmark::kMillisecond);

}  // namespace
