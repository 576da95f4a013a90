#pragma once
// Lua value persistence, opened in the engine's Lua state as the global
// table `pluto`:
//   pluto.persist(permanents, value)   -> string
//   pluto.unpersist(permanents, data)  -> value
// Every value a game can hold round-trips: nil, booleans, numbers, strings
// (zero bytes included), tables with cycles and shared references,
// metatables, Lua functions with their upvalues (an upvalue shared by
// closures stays shared); a value found in `permanents` (value -> any key)
// is written as that key and found again by it in the unpersist
// permanents (key -> value). The byte format is this engine's own.
// Damaged or truncated data is an error, never a crash.

#include <string>
#include <string_view>

struct lua_State;

// Sets the global table `pluto`; returns 0 (a lua_CFunction's count).
int openPluto(lua_State* state);

// The value at `value` written with the permanents table at `permanents`;
// false with the reason in `error` when it holds what cannot be written
// (a C function or userdata not among the permanents, a thread).
bool persistValue(lua_State* state, int permanents, int value, std::string& out, std::string& error);
// Pushes the value `data` holds, the permanents table at `permanents`
// giving the values written as keys; false, with nothing pushed and the
// reason in `error`, for data that is not whole.
bool unpersistValue(lua_State* state, int permanents, std::string_view data, std::string& error);
