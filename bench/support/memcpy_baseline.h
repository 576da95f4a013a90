#pragma once
// The baseline the frame benchmarks print their times against: the median
// of 41 memcpys of `bytes`, measured once per run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "median_time.h"

inline double medianMemcpySeconds(size_t bytes) {
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  return medianSeconds(41, [&] {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  });
}

// Runs the benchmark loop over a memcpy of `bytes`; the seconds spent.
inline double timedMemcpyLoop(benchmark::State& state, size_t bytes) {
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return seconds;
}
