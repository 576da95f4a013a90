// Blend throughput at 1920x1080 beside a memcpy of the same bytes measured
// in the same run, for each routine's selected (fastest) form and its scalar
// one. Counters: ms per frame, and x_memcpy = time / memcpy time
// (the goal for normal mode with an alpha source is <= 2, i.e. at least half
// the speed of memcpy; 8 alpha layers composed should take <= 4 ms).
//
// A full frame is bound by memory wherever memory is slow, which hides the
// cost of the arithmetic. The BM_BlendInCache rows draw a 256x256 layer that
// stays in the caches with the baseline a memcpy of the same bytes, also in
// the caches: where memory is fast that is the worst case, so a form within
// the goal there is within it on any machine.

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
// The layer of the in-cache rows: its pixels and the target's, 512 KiB in
// all, fit a core's second-level cache.
constexpr int kCachedSide = 256;

using TClock = std::chrono::steady_clock;

void fillPixels(CSurface& surface, int format, unsigned seed, int width = kWidth, int height = kHeight) {
  surface.create(width, height, format, 0);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = surface.getRow(y);
    for (int x = 0; x < width; ++x) {
      const uint32_t colour = random();
      std::memcpy(row + x * 4, &colour, 4);
      // Alpha as in real art: mostly transparent or opaque, edges between.
      const uint32_t kind = colour >> 29;
      row[x * 4 + 3] = kind < 3 ? 0 : kind < 6 ? 255 : static_cast<uint8_t>(colour >> 8);
    }
  }
}

// The baselines, each measured once per run: a frame's bytes from memory,
// and the in-cache layer's bytes from the caches (the median of 41 copies
// of the same bytes, all but the first warm).
double memcpySeconds() {
  static const double seconds = medianMemcpySeconds(size_t{kWidth} * kHeight * 4);
  return seconds;
}

double cachedMemcpySeconds() {
  static const double seconds = medianMemcpySeconds(size_t{kCachedSide} * kCachedSide * 4);
  return seconds;
}

void report(benchmark::State& state, double seconds, int64_t frames, double baselineSeconds) {
  const double perFrame = seconds / static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["ms"] = perFrame * 1e3;
  state.counters["memcpy_ms"] = baselineSeconds * 1e3;
  state.counters["x_memcpy"] = perFrame / baselineSeconds;
}

void report(benchmark::State& state, double seconds, int64_t frames) {
  report(state, seconds, frames, memcpySeconds());
}

void BM_Memcpy(benchmark::State& state) {
  const double seconds = timedMemcpyLoop(state, size_t{kWidth} * kHeight * 4);
  report(state, seconds, state.iterations());
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_MemcpyInCache(benchmark::State& state) {
  const double seconds = timedMemcpyLoop(state, size_t{kCachedSide} * kCachedSide * 4);
  report(state, seconds, state.iterations(), cachedMemcpySeconds());
}
BENCHMARK(BM_MemcpyInCache)->Unit(benchmark::kMillisecond);

// One blend routine over a width x height area, again and again onto the same
// target.
void runBlend(benchmark::State& state, TBlendRoutine routine, int targetFormat, int sourceFormat, bool opaque,
              int width, int height, double baselineSeconds) {
  CSurface source;
  CSurface target;
  fillPixels(source, sourceFormat, 1, width, height);
  fillPixels(target, targetFormat, 2, width, height);
  const CBlendArea area{0, 0, 0, 0, width, height};
  const int a = opaque ? 255 : 180;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    routine(target, source, area, a, 0x00FF00);
    benchmark::ClobberMemory();
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
  }
  report(state, seconds, state.iterations(), baselineSeconds);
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
            benchmark::RegisterBenchmark(
                (name + "/" + form).c_str(),
                [=](benchmark::State& state) {
                  runBlend(state, routine, target, source, opaque, kWidth, kHeight, memcpySeconds());
                })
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

// The normal mode with an alpha source onto an opaque target in the
// caches, in every form this processor runs. Names:
// BM_BlendInCache/target:1/mode:0/source:2/<opaque or translucent>/<form>.
const bool kInCacheBenchmarksRegistered = [] {
  for (bool opaque : {true, false}) {
    const std::string name = std::string("BM_BlendInCache/target:1/mode:0/source:2") +
                             (opaque ? "/opaque" : "/translucent");
    const auto add = [&](const char* form, TBlendRoutine routine) {
      if (!routine) return;
      benchmark::RegisterBenchmark((name + "/" + form).c_str(), [=](benchmark::State& state) {
        runBlend(state, routine, 1, 2, opaque, kCachedSide, kCachedSide, cachedMemcpySeconds());
      })->Unit(benchmark::kMillisecond);
    };
    add("avx512", selectAvx512BlendRoutine(1, 0, 2, opaque));
    add("avx2", selectAvx2BlendRoutine(1, 0, 2, opaque));
    add("sse2", selectSse2BlendRoutine(1, 0, 2, opaque));
    add("scalar", selectScalarBlendRoutine(1, 0, 2, opaque));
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
