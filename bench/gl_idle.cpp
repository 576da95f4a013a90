// What the GL renderer costs while nothing moves, and at start, beside the
// software renderer in the same run: a 1280x720 game that shows a picture
// and waits runs for three seconds on the real clock, and the process CPU
// time is compared with the wall time; the start is the time to run one
// frame from nothing. In a real window where DISPLAY is set (run it under
// xvfb-run), else headless. Here the only GL is Mesa's llvmpipe.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "support/headless_game.h"

namespace {

constexpr uint64_t kFrames = 180;  // three seconds at 60 frames a second

std::filesystem::path waitingGame() {
  const auto folder = std::filesystem::temp_directory_path() / "velmora-bench-gl-idle";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "system.ini") << "[WINDOWS]\nWIDTH=1280\nHEIGHT=720\n";
  std::ofstream(folder / "main.iet") << "[lyc id=bg color=80406080 width=1280 height=720][flip][stop]\n";
  return folder;
}

void run(const char* renderer, uint64_t frames) {
  runGameFrames(waitingGame(), frames, std::getenv("DISPLAY") == nullptr, renderer);
}

// CPU and wall seconds of a run of that many frames.
std::pair<double, double> measure(const char* renderer, uint64_t frames) {
  const double cpuStart = processCpuSeconds();
  const auto wallStart = std::chrono::steady_clock::now();
  run(renderer, frames);
  return {processCpuSeconds() - cpuStart, std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count()};
}

// The start and the first frame are taken off: a run of one frame is
// measured beside the long one.
void BM_Idle(benchmark::State& state, const char* renderer) {
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const auto [startCpu, startWall] = measure(renderer, 1);
    const auto [longCpu, longWall] = measure(renderer, kFrames);
    cpu += longCpu - startCpu;
    wall += longWall - startWall;
  }
  state.counters["cpu_fraction_of_one_core"] = cpu / wall;
  state.SetLabel(std::getenv("DISPLAY") ? "window" : "headless");
}

void BM_Start(benchmark::State& state, const char* renderer) {
  for (auto _ : state) run(renderer, 1);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Idle, software, "software")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Idle, gl, "gl")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Start, software, "software")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Start, gl, "gl")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
