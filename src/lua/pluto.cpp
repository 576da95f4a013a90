/*
 * Wraps persistValue and unpersistValue as Lua functions. Each puts its result or its error
 * message on the stack and then either returns it or raises it.
 */
#include "lua/pluto.h"

#include <lua.hpp>

namespace {

// The C++ strings are gone before lua_error leaves the function.
int persistFromLua(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  // Fixes the value at index 2; a missing one is persisted as nil.
  lua_settop(state, 2);
  bool ok = false;
  {
    std::string out, error;
    ok = persistValue(state, 1, 2, out, error);
    if (ok) {
      lua_pushlstring(state, out.data(), out.size());
    } else {
      error = "pluto.persist: " + error;
      lua_pushlstring(state, error.data(), error.size());
    }
  }
  return ok ? 1 : lua_error(state);
}

int unpersistFromLua(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  size_t size = 0;
  const char* data = luaL_checklstring(state, 2, &size);
  bool ok = false;
  {
    std::string error;
    ok = unpersistValue(state, 1, std::string_view(data, size), error);
    if (!ok) {
      error = "pluto.unpersist: " + error;
      lua_pushlstring(state, error.data(), error.size());
    }
  }
  return ok ? 1 : lua_error(state);
}

}  // namespace

int openPluto(lua_State* state) {
  static const luaL_Reg kFunctions[] = {{"persist", persistFromLua}, {"unpersist", unpersistFromLua}, {nullptr, nullptr}};
  luaL_register(state, "pluto", kFunctions);
  // luaL_register leaves the library table on the stack, while openPluto promises no results.
  lua_pop(state, 1);
  return 0;
}
