/*
 * Carries values between Lua's stack and the engine. The push functions leave one new table on top
 * of the stack, without the parser's own names; commandFromValue reads a string or a table and
 * leaves the stack as it was.
 */
#include "lua/lua_values.h"

#include <cmath>
#include <string>

#include <lua.hpp>

#include "script/script_block.h"

namespace {

void setField(lua_State* state, std::string_view key, std::string_view value) {
  lua_pushlstring(state, key.data(), key.size());
  lua_pushlstring(state, value.data(), value.size());
  // The key and value on top put the table at -3; lua_rawset pops both and runs no metamethod.
  lua_rawset(state, -3);
}

}  // namespace

void pushParameterTable(lua_State* state, const TScriptParameters& parameters) {
  lua_createtable(state, 0, static_cast<int>(parameters.size()));
  for (const auto& [key, value] : parameters) {
    if (!isControlName(key)) setField(state, key, value);
  }
}

void pushParameterTable(lua_State* state, const CScriptBlock& command) {
  lua_newtable(state);
  for (const auto& [key, value] : command.parameterViews()) {
    if (!isControlName(key)) setField(state, key, value);
  }
}

std::string errorText(lua_State* state) {
  const char* text = lua_tostring(state, -1);
  return text ? text : "(error object is not a string)";
}

long long scriptInteger(double number) {
  if (std::isnan(number)) return 0;
  // The bound is 2 to the power 63, one past the largest long long; casting it would be undefined.
  if (number >= 9.2233720368547758e18) return 9223372036854775807LL;
  if (number <= -9.2233720368547758e18) return -9223372036854775807LL - 1;
  return static_cast<long long>(number);
}

bool commandFromValue(lua_State* state, int index, CScriptBlock& command) {
  if (lua_type(state, index) == LUA_TSTRING) {
    command = CScriptBlock(lua_tostring(state, index), TScriptParameters{}, -1);
    return true;
  }
  if (!lua_istable(state, index)) return false;
  // Pushing the key would shift a relative index: with three values on the stack, -1 becomes 3.
  const int table = index < 0 ? lua_gettop(state) + index + 1 : index;
  std::string name;
  TScriptParameters parameters;
  lua_pushnil(state);
  while (lua_next(state, table) != 0) {
    const int keyType = lua_type(state, -2);
    const int valueType = lua_type(state, -1);
    // A value at key 1 that is not a string leaves the name empty, and the command is still made.
    if (keyType == LUA_TNUMBER && lua_tonumber(state, -2) == 1) {
      if (valueType == LUA_TSTRING) name = lua_tostring(state, -1);
    } else if (keyType == LUA_TSTRING) {
      std::size_t length = 0;
      const char* key = lua_tolstring(state, -2, &length);
      if (valueType == LUA_TNUMBER) {
        // A number is cut to its integer, so 3.7 becomes the text 3.
        parameters[std::string(key, length)] = std::to_string(scriptInteger(lua_tonumber(state, -1)));
      } else if (valueType == LUA_TSTRING) {
        std::size_t size = 0;
        const char* value = lua_tolstring(state, -1, &size);
        parameters[std::string(key, length)] = std::string(value, size);
      }
    }
    lua_pop(state, 1);
  }
  command = CScriptBlock(std::move(name), std::move(parameters), -1);
  return true;
}
