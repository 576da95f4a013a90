// Persisting and reading back a 100,000-entry table (half array numbers,
// half string keys with string values), in MB/s of persisted bytes, beside
// a plain copy of the same table made by a Lua loop in the same run
// (x_lua_copy: times the copy's time).

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

#include "lua/pluto.h"
#include "support/median_time.h"

namespace {

// Each i adds an array number and a string pair: i = 2 gives t[2] = 3.0 and t['key2'] = 'value2',
// so 50000 turns make 100,000 entries.
constexpr const char* kMakeTable =
    "local t = {} for i = 1, 50000 do t[i] = i * 1.5 t['key' .. i] = 'value' .. i end return t";
constexpr const char* kCopyTable = "local t = ... local c = {} for k, v in pairs(t) do c[k] = v end return c";

// A Lua state holding, from index 1: permanents, the table, the copy loop.
class CLuaTable {
 public:
  // The order of pushes fixes the stack indices the other methods use: 1 the empty permanents
  // table, 2 the filled table, 3 the copy chunk, compiled but not yet run.
  CLuaTable() : m_state(luaL_newstate()) {
    luaL_openlibs(m_state);
    lua_newtable(m_state);
    luaL_dostring(m_state, kMakeTable);
    luaL_loadstring(m_state, kCopyTable);
    std::string error;
    persistValue(m_state, 1, 2, m_data, error);
  }
  ~CLuaTable() { lua_close(m_state); }
  // The destructor closes m_state, so a copied object would close the same state twice.
  CLuaTable(const CLuaTable&) = delete;
  CLuaTable& operator=(const CLuaTable&) = delete;

  lua_State* state() const { return m_state; }
  const std::string& data() const { return m_data; }

  void copyThroughLua() const {
    // The call consumes the pushed function and argument, so index 3 stays for the next run;
    // popping the result brings the stack back to three values.
    lua_pushvalue(m_state, 3);
    lua_pushvalue(m_state, 2);
    lua_call(m_state, 1, 1);
    lua_pop(m_state, 1);
  }
  void roundTrip() const {
    std::string out, error;
    persistValue(m_state, 1, 2, out, error);
    unpersistValue(m_state, 1, out, error);
    lua_pop(m_state, 1);
    // The collector step runs inside the timed round trip, so its cost counts in the result.
    lua_gc(m_state, LUA_GCSTEP, 0);
  }

 private:
  lua_State* m_state;
  std::string m_data;
};

double copySeconds(const CLuaTable& table) {
  return medianSeconds(11, [&] { table.copyThroughLua(); });
}

void BM_LuaCopyBaseline(benchmark::State& state) {
  CLuaTable table;
  for (auto _ : state) table.copyThroughLua();
}
BENCHMARK(BM_LuaCopyBaseline)->Unit(benchmark::kMillisecond);

void BM_PersistUnpersist(benchmark::State& state) {
  CLuaTable table;
  const double baseline = copySeconds(table);
  double seconds = 0;
  // One run per call makes this a plain sum, and the division below gives the mean.
  for (auto _ : state) seconds += medianSeconds(1, [&] { table.roundTrip(); });
  const double each = seconds / static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(table.data().size());
  // The bytes count once although a round trip writes and reads them: 2,000,000 bytes in 0.05 s
  // gives 40 MB/s.
  state.counters["MB_per_s"] = static_cast<double>(table.data().size()) / each / 1e6;
  state.counters["x_lua_copy"] = each / baseline;
}
BENCHMARK(BM_PersistUnpersist)->Unit(benchmark::kMillisecond);

void BM_Persist(benchmark::State& state) {
  CLuaTable table;
  std::string out, error;
  for (auto _ : state) {
    persistValue(table.state(), 1, 2, out, error);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * table.data().size()));
}
BENCHMARK(BM_Persist)->Unit(benchmark::kMillisecond);

void BM_Unpersist(benchmark::State& state) {
  CLuaTable table;
  std::string error;
  for (auto _ : state) {
    unpersistValue(table.state(), 1, table.data(), error);
    // Without this pop the stack would grow by one table per iteration.
    lua_pop(table.state(), 1);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * table.data().size()));
}
BENCHMARK(BM_Unpersist)->Unit(benchmark::kMillisecond);

}  // namespace
