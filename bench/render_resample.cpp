// Resampling a rotated 1024x1024 layer into its render surface (bilinear
// and nearest), beside a memcpy of the image's bytes in the same run.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "geometry/matrix_2d.h"
#include "render/memory_surface.h"
#include "render/render_surface.h"

namespace {

// Times buildRenderSurface on an image turned by 30 degrees against copying that image. Both
// benchmarks read one shared image, filled on first use and then kept. Matrices and bounds are
// worked out before the loop, and both rates count the 4 MB of source pixels, so they compare
// directly.
constexpr int kSide = 1024;

CSurface& image() {
  static CSurface surface;
  if (surface.getWidth() == 0) {
    surface.create(kSide, kSide, 2, 0);
    for (int y = 0; y < kSide; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(surface.getRow(y));
      // The shift leaves 24 bits and y stays below 1024, so the top byte, the alpha, is 0x80 in
      // every pixel.
      for (int x = 0; x < kSide; ++x) row[x] = 0x80000000u | ((static_cast<uint32_t>(x) * 2654435761u >> 8) ^ y);
    }
  }
  return surface;
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> out(kSide * kSide * 4);
  for (auto _ : state) {
    std::memcpy(out.data(), image().getRow(0), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}

void BM_RotatedLayer(benchmark::State& state) {
  CMatrix2D world;
  world.translate(512.0f, 512.0f);
  world.rotate(0.5235988f);  // 30 degrees
  world.translate(-512.0f, -512.0f);
  const CMatrix2D inverse(world, true);
  // The upright box around the turned square is about 1024 * (0.866 + 0.5) = 1399 pixels a side.
  const CTargetRect target = mapImageBounds(world, kSide, kSide);
  const CSourceRect source{0, 0, kSide - 1, kSide - 1};
  CSurface out;
  for (auto _ : state) {
    if (buildRenderSurface(out, image(), nullptr, source, inverse, target, state.range(0) != 0)) {
      state.SkipWithError("resampling failed");
      break;
    }
    benchmark::DoNotOptimize(out.getRow(0));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSide) * kSide * 4);
}

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotatedLayer)->ArgName("bilinear")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
