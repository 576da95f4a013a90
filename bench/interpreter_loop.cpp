// A script loop of a million iterations (loop with a $ condition, a var
// counter and an if inside) run by the engine headless on the fixed-step
// clock: it runs within one frame, since nothing waits. The baseline is the
// evaluator alone computing the same expressions as often; the loop with a
// Lua tag filter that sees every loop, var and if is measured against the
// loop without one. The least a filter can cost is measured beside them:
// the Lua calls alone that the filtered loop makes, each handing a new
// table of two parameters to a function that answers 0, with no engine
// around them.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <lua.hpp>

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

// One filter call as the engine makes it: a protected call of a C function
// that builds the parameter table and calls the Lua function with it.
int callPass(lua_State* lua) {
  const auto counter = reinterpret_cast<std::intptr_t>(lua_touserdata(lua, 1));
  lua_getglobal(lua, "pass");
  lua_pushvalue(lua, LUA_GLOBALSINDEX);
  lua_createtable(lua, 0, 2);
  lua_pushliteral(lua, "name");
  lua_pushliteral(lua, "f.i");
  lua_rawset(lua, -3);
  const std::string value = std::to_string(counter);
  lua_pushliteral(lua, "data");
  lua_pushlstring(lua, value.data(), value.size());
  lua_rawset(lua, -3);
  lua_call(lua, 2, 1);
  return 0;
}

void BM_LuaFilterCallsAlone(benchmark::State& state) {
  lua_State* lua = luaL_newstate();
  luaL_openlibs(lua);
  luaL_dostring(lua, "function pass(lua, parameters) return 0 end");
  lua_pushcfunction(lua, callPass);
  const int call = luaL_ref(lua, LUA_REGISTRYINDEX);
  // The filtered loop calls a function for its loop, var and if, and for
  // the inner var every other time.
  constexpr int kCalls = kIterations * 7 / 2;
  for (auto _ : state) {
    for (std::intptr_t i = 0; i < kCalls; ++i) {
      lua_rawgeti(lua, LUA_REGISTRYINDEX, call);
      lua_pushlightuserdata(lua, reinterpret_cast<void*>(i));
      if (lua_pcall(lua, 1, 0, 0) != 0) state.SkipWithError("the call failed");
    }
  }
  lua_close(lua);
}

void BM_ScriptLoop(benchmark::State& state) { runLoop(state, false); }
void BM_ScriptLoopWithTagFilter(benchmark::State& state) { runLoop(state, true); }

}  // namespace

BENCHMARK(BM_EvaluatorOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScriptLoopWithTagFilter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LuaFilterCallsAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
