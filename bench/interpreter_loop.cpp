// A script loop of a million iterations (loop with a $ condition, a var
// counter and an if inside) run by the engine headless on the fixed-step
// clock: it runs within one frame, since nothing waits. The baseline is the
// evaluator alone computing the same expressions as often.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/engine_builder.h"
#include "app/entry.h"
#include "script/velmora_variables.h"

namespace {

constexpr int kIterations = 1000000;
// loop, var, if, the /loop jump every time; the inner var every other time.
constexpr double kCommandsPerIteration = 4.5;

std::filesystem::path loopGame() {
  const auto folder = std::filesystem::temp_directory_path() / "velmora-bench-loop";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "system.ini") << "[WINDOWS]\nCHARSET=utf-8\n";
  std::ofstream(folder / "main.iet") << "[var name=f.i data=0]\n"
                                        "[loop estimate=$f.i<" << kIterations << "]\n"
                                        "[var name=f.i data=$f.i+1]\n"
                                        "[if estimate=$f.i%2==0]\n"
                                        "[var name=f.even data=$f.even+1]\n"
                                        "[/if]\n"
                                        "[/loop]\n";
  return folder;
}

void BM_EvaluatorOnly(benchmark::State& state) {
  CVelmoraVariables variables;
  for (auto _ : state) {
    variables.setInt("f.i", 0);
    for (int i = 0; i < kIterations; ++i) {
      variables.compute("f.i<1000000");
      variables.setString("f.i", variables.compute("f.i+1"));
      if (variables.compute("f.i%2==0") == "1") variables.setString("f.even", variables.compute("f.even+1"));
    }
  }
  state.counters["commands_per_second"] =
      benchmark::Counter(kIterations * kCommandsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ScriptLoop(benchmark::State& state) {
  const auto game = loopGame();
  const auto start = std::filesystem::current_path();
  for (auto _ : state) {
    LaunchOptions options;
    options.headless = true;
    options.fixedStep = true;
    // The game ends after its loop; the limit only guards against a hang.
    options.frames = 3600;
    options.gameFolder = game.string();
    runVelmora(options, engineParts());
    std::filesystem::current_path(start);
  }
  state.counters["commands_per_second"] =
      benchmark::Counter(kIterations * kCommandsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_EvaluatorOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
