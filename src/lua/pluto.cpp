#include "lua/pluto.h"

#include <lua.hpp>

namespace {

int refuse(lua_State* state) { return luaL_error(state, "pluto: not available"); }

}  // namespace

int openPluto(lua_State* state) {
  static const luaL_Reg kFunctions[] = {{"persist", refuse}, {"unpersist", refuse}, {nullptr, nullptr}};
  luaL_register(state, "pluto", kFunctions);
  lua_pop(state, 1);
  return 0;
}

bool persistValue(lua_State*, int, int, std::string&, std::string& error) {
  error = "not available";
  return false;
}

bool unpersistValue(lua_State*, int, std::string_view, std::string& error) {
  error = "not available";
  return false;
}
