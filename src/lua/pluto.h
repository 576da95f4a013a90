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
//
// The bytes: "VPLU" and version 1; the number of Lua functions met; for
// each its lua_dump output (length-prefixed) and, per upvalue, the number of
// its cell (cells numbered in the order first met, so a repeated number is a
// shared upvalue); then the value, one tag byte each: nil, false, true,
// number (8 bytes, the double's bits), string (varint length), table (new;
// pairs until a nil key, then its metatable), reference to the n-th table,
// function (its index in the list), permanent (its key); then for each
// function the values of the cells first met at it and its environment
// (the global table, or a value). Varints are unsigned LEB128.
//
// Functions come back through lua_load of their bytecode. Lua 5.1's own
// bytecode check is not safe against crafted bytecode: data from anyone
// but the game's own save files must not be read. Before anything is
// loaded, every length and count in the data is checked against its size,
// each function's bytecode against this Lua's header and block layout, and
// nesting is limited (1000 levels of values).
//
// A function's upvalue names must be present (lua_dump keeps them; a
// stripped function is refused). A permanent's key is a boolean, number or
// string; values of every reference type (tables too) are looked up in
// permanents before they are written; threads, userdata and C functions
// are never written, only found in permanents.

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
