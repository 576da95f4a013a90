// The per-frame work of the animation code at 1920x1080: the rule mask of
// a wipe beside a memcpy of the same bytes measured in the same run
// (x_memcpy, goal <= 2), and advancing 1 000 live tweens in one frame
// (ms per frame, goal <= 0.1 ms) beside the same memcpy.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "display/rule_mask.h"
#include "timing/tween_registry.h"

#include "support/median_time.h"
#include "support/memcpy_baseline.h"

namespace {

constexpr size_t kPixels = 1920 * 1080;

double memcpySeconds() {
  static const double seconds = medianMemcpySeconds(kPixels);
  return seconds;
}

void BM_RuleMask(benchmark::State& state) {
  std::vector<uint8_t> rule(kPixels), mask(kPixels);
  std::mt19937 random(7);
  for (uint8_t& value : rule) value = static_cast<uint8_t>(random());
  int32_t threshold = 0;
  CRuleMask maker;
  const double perFrame = medianSeconds(41, [&] {
    maker.set(threshold++ % 256, 32);
    maker.apply(rule.data(), mask.data(), mask.size());
    benchmark::ClobberMemory();
  });
  for (auto _ : state) {
    maker.set(threshold++ % 256, 32);
    maker.apply(rule.data(), mask.data(), mask.size());
    benchmark::ClobberMemory();
  }
  state.counters["ms_per_frame"] = perFrame * 1e3;
  state.counters["memcpy_ms"] = memcpySeconds() * 1e3;
  state.counters["x_memcpy"] = perFrame / memcpySeconds();
}
BENCHMARK(BM_RuleMask)->Unit(benchmark::kMillisecond);

void BM_ThousandTweens(benchmark::State& state) {
  CTweenRegistry registry;
  std::vector<int> values(1000);
  for (size_t i = 0; i < values.size(); ++i) {
    auto tween = std::make_unique<TTween<int>>([&values, i](int v) { values[i] = v; }, 0, 1000, 1000000);
    tween->setEasing(static_cast<int32_t>(i % 31));
    tween->setYoyoCount(-1);
    registry.add(std::move(tween));
  }
  uint32_t now = 1;
  const double perFrame = medianSeconds(41, [&] {
    registry.update(now += 16);
    benchmark::DoNotOptimize(values.data());
  });
  for (auto _ : state) {
    registry.update(now += 16);
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["ms_per_frame"] = perFrame * 1e3;
  state.counters["x_memcpy"] = perFrame / memcpySeconds();
}
BENCHMARK(BM_ThousandTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
