// Any bytes given to unpersist in a fresh Lua state with a small permanents
// table: a value or a reason, never a crash, and a value read back can be
// written again. Functions read back are never called: their bytecode is
// only as safe as its source.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lua/pluto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lua_State* state = luaL_newstate();
  if (!state) return 0;
  lua_pushcfunction(state, luaopen_base);
  lua_call(state, 0, 0);
  lua_settop(state, 0);
  lua_newtable(state);  // 1: key -> value, for unpersist
  lua_newtable(state);  // 2: value -> key, for persist
  lua_getglobal(state, "print");
  lua_setfield(state, 1, "print");
  lua_getglobal(state, "print");
  lua_pushstring(state, "print");
  lua_settable(state, 2);
  lua_newtable(state);
  lua_pushvalue(state, -1);
  lua_rawseti(state, 1, 1);
  lua_pushnumber(state, 1);
  lua_settable(state, 2);

  std::string error, out;
  if (unpersistValue(state, 1, std::string_view(reinterpret_cast<const char*>(data), size), error)) {
    persistValue(state, 2, 3, out, error);
  }
  lua_close(state);
  return 0;
}
