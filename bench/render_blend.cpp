// Blend throughput at 1920x1080 beside a memcpy of the same bytes measured
// in the same run, for each routine's selected (fastest) form and its scalar
// one. Counters: ms per frame, and x_memcpy = time / memcpy time
// (the goal for normal mode with an alpha source is <= 2, i.e. at least half
// the speed of memcpy; 8 alpha layers composed should take <= 4 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "render/blend_routines.h"
#include "render/memory_surface.h"

#include "support/memcpy_baseline.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using TClock = std::chrono::steady_clock;

void fillPixels(CSurface& surface, int format, unsigned seed) {
  surface.create(kWidth, kHeight, format, 0);
  std::mt19937 random(seed);
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = surface.getRow(y);
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t colour = random();
      std::memcpy(row + x * 4, &colour, 4);
      // Alpha as in real art: mostly transparent or opaque, edges between.
      const uint32_t kind = colour >> 29;
      row[x * 4 + 3] = kind < 3 ? 0 : kind < 6 ? 255 : static_cast<uint8_t>(colour >> 8);
    }
  }
}

double memcpySeconds() {
  static const double seconds = medianMemcpySeconds(size_t{kWidth} * kHeight * 4);
  return seconds;
}

void report(benchmark::State& state, double seconds, int64_t frames) {
  const double perFrame = seconds / static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["ms"] = perFrame * 1e3;
  state.counters["memcpy_ms"] = memcpySeconds() * 1e3;
  state.counters["x_memcpy"] = perFrame / memcpySeconds();
}

void BM_Memcpy(benchmark::State& state) {
  const double seconds = timedMemcpyLoop(state, size_t{kWidth} * kHeight * 4);
  report(state, seconds, state.iterations());
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// One blend routine over a full frame.
void runBlend(benchmark::State& state, TBlendRoutine routine, int targetFormat, int sourceFormat, bool opaque) {
  CSurface source;
  CSurface target;
  fillPixels(source, sourceFormat, 1);
  fillPixels(target, targetFormat, 2);
  const CBlendArea area{0, 0, 0, 0, kWidth, kHeight};
  const int a = opaque ? 255 : 180;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    routine(target, source, area, a, 0x00FF00);
    benchmark::ClobberMemory();
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
  }
  report(state, seconds, state.iterations());
}

// Every routine in its selected form and its scalar form, and in the AVX2
// and SSE2 forms where a wider one is selected. Names: BM_Blend/<target format>/<mode>/
// <source format>/<opaque or translucent>/<form>.
const bool kBlendBenchmarksRegistered = [] {
  for (int target : {1, 2}) {
    for (int mode : {0, 1, 2, 3, 4}) {
      for (int source : {2, 1}) {
        if (mode == 3 && source == 2) continue;  // mode 3 ignores the source format
        for (bool opaque : {true, false}) {
          const TBlendRoutine selected = selectBlendRoutine(target, mode, source, opaque);
          const TBlendRoutine avx512 = selectAvx512BlendRoutine(target, mode, source, opaque);
          const TBlendRoutine avx2 = selectAvx2BlendRoutine(target, mode, source, opaque);
          const TBlendRoutine sse2 = selectSse2BlendRoutine(target, mode, source, opaque);
          const TBlendRoutine scalar = selectScalarBlendRoutine(target, mode, source, opaque);
          const std::string name = "BM_Blend/target:" + std::to_string(target) + "/mode:" + std::to_string(mode) +
                                   "/source:" + std::to_string(source) + (opaque ? "/opaque" : "/translucent");
          const auto add = [&](const char* form, TBlendRoutine routine) {
            benchmark::RegisterBenchmark((name + "/" + form).c_str(), runBlend, routine, target, source, opaque)
                ->Unit(benchmark::kMillisecond);
          };
          add(selected == avx512 ? "selected(avx512)" : selected == avx2 ? "selected(avx2)" : "selected(sse2)",
              selected);
          if (avx2 && selected != avx2) add("avx2", avx2);
          if (selected != sse2) add("sse2", sse2);
          add("scalar", scalar);
        }
      }
    }
  }
  return true;
}();

// A frame of 8 full-screen alpha layers (source format 2, normal mode,
// full opacity) composed onto an opaque frame.
// Arg: selected form (1) or scalar (0).
void BM_ComposeEightAlphaLayers(benchmark::State& state) {
  std::vector<CSurface> layers(8);
  for (int i = 0; i < 8; ++i) fillPixels(layers[i], 2, 10 + i);
  CSurface frame;
  fillPixels(frame, 1, 3);
  const TBlendRoutine routine = state.range(0) ? selectBlendRoutine(1, 0, 2, true) : selectScalarBlendRoutine(1, 0, 2, true);
  const CBlendArea area{0, 0, 0, 0, kWidth, kHeight};
  double seconds = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    for (const CSurface& layer : layers) routine(frame, layer, area, 255, 0);
    benchmark::ClobberMemory();
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
  }
  report(state, seconds, state.iterations());
}
BENCHMARK(BM_ComposeEightAlphaLayers)->ArgName("selected")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
