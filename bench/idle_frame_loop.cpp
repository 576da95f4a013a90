// CPU cost of the frame loop while nothing happens: the engine runs a game
// that waits, headless and on the real clock, and the process CPU time is
// compared with the wall time. The baseline is a bare loop that only sleeps
// one frame period at a time for as many frames.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/headless_game.h"

namespace {

constexpr uint64_t kFrames = 180;  // three seconds at 60 frames a second

std::filesystem::path idleGame() {
  const auto folder = std::filesystem::temp_directory_path() / "velmora-bench-idle";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "main.iet") << "; waits for ever\n[stop]\n";
  return folder;
}

template <class Body>
void measure(benchmark::State& state, Body body) {
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpuStart = processCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    body();
    cpu += processCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  }
  state.counters["cpu_fraction_of_one_core"] = cpu / wall;
}

void BM_BaselineSleepOnly(benchmark::State& state) {
  measure(state, [] {
    for (uint64_t i = 0; i < kFrames; ++i) std::this_thread::sleep_for(std::chrono::microseconds(16667));
  });
}

void BM_IdleEngineFrames(benchmark::State& state) {
  const auto game = idleGame();
  measure(state, [&] { runHeadlessFrames(game, kFrames); });
}

}  // namespace

BENCHMARK(BM_BaselineSleepOnly)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdleEngineFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
