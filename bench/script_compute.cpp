// Evaluating a typical condition, beside the least any evaluator must do
// for it (three map lookups and the comparisons), measured in the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "script/parameter_evaluation.h"
#include "script/velmora_variables.h"

namespace {

// Times one condition evaluated directly by compute() and through evaluateParameter(), with bare
// std::map lookups as the floor. All three benchmarks take their variables from one store, built
// on first use and then shared.
constexpr const char* kCondition = "f.a+1>=f.b&&f.c=='x'";

CVelmoraVariables& store() {
  static CVelmoraVariables variables = [] {
    CVelmoraVariables v;
    v.addQuoteCharacter('\'');
    v.setInt("f.a", 5);
    v.setInt("f.b", 6);
    v.setString("f.c", "x");
    // The fillers bring the store past 1000 names, so finding the three used ones takes a real
    // search.
    for (int i = 0; i < 1000; ++i) v.setInt("f.filler" + std::to_string(i), i);
    return v;
  }();
  return variables;
}

void BM_MapLookupsBaseline(benchmark::State& state) {
  std::map<std::string, std::string> map;
  for (const auto& [name, value] : store().variables()) map[name] = value.getString();
  const std::string a = "f.a", b = "f.b", c = "f.c";
  for (auto _ : state) {
    // 5 + 1 >= 6 holds, so && goes on to the third lookup; with f.b at 7 it would stop after two.
    const bool result = std::stoi(map.find(a)->second) + 1 >= std::stoi(map.find(b)->second) && map.find(c)->second == "x";
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_MapLookupsBaseline);

void BM_Compute(benchmark::State& state) {
  CVelmoraVariables& variables = store();
  for (auto _ : state) {
    std::string result = variables.compute(kCondition);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_Compute);

void BM_EvaluateParameter(benchmark::State& state) {
  CVelmoraVariables& variables = store();
  // Joined outside the loop, so building the string is not timed.
  const std::string value = std::string("$") + kCondition;
  for (auto _ : state) {
    std::string result = evaluateParameter(variables, value);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_EvaluateParameter);

}  // namespace
