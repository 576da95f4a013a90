#pragma once
// The baselines the benchmarks print their times against: the median of
// `runs` timed calls, measured once per run.

#include <algorithm>
#include <chrono>
#include <vector>

template <class TWork>
double medianSeconds(int runs, TWork work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[static_cast<size_t>(runs / 2)];
}
