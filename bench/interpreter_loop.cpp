// A script loop of a million iterations (loop with a $ condition, a var
// counter and an if inside) run by the engine headless on the fixed-step
// clock: it runs within one frame, since nothing waits. The baseline is the
// evaluator alone computing the same expressions as often; the loop with a
// Lua tag filter that sees every loop, var and if is measured against the
// loop without one.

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

// Lua that sets a filter letting every command of the loop run.
constexpr const char* kFilter =
    "[lua]\n"
    "local function pass(lua, parameters) return 0 end\n"
    "filters = {loop = pass, var = pass, [\"if\"] = pass}\n"
    "function install(lua) lua:setTagFilter(filters) end\n"
    "[/lua]\n"
    "[calllua function=install]\n";

std::filesystem::path loopGame(bool filtered) {
  const auto folder = std::filesystem::temp_directory_path() / (filtered ? "velmora-bench-loop-filtered" : "velmora-bench-loop");
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "system.ini") << "[WINDOWS]\nCHARSET=utf-8\n";
  std::ofstream(folder / "main.iet") << (filtered ? kFilter : "") << "[var name=f.i data=0]\n"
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

void runLoop(benchmark::State& state, bool filtered) {
  const auto game = loopGame(filtered);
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

void BM_ScriptLoop(benchmark::State& state) { runLoop(state, false); }
void BM_ScriptLoopWithTagFilter(benchmark::State& state) { runLoop(state, true); }

}  // namespace

BENCHMARK(BM_EvaluatorOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScriptLoopWithTagFilter)->Unit(benchmark::kMillisecond)->Iterations(1);
