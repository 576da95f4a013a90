#pragma once
// Engine values as Lua values and back: parameter tables, and the command
// a Lua value describes.

#include <string>

#include "script/script_block.h"

struct lua_State;
class CScriptBlock;

// A table of the parameters (name -> text); the parser's own are left out.
void pushParameterTable(lua_State* state, const TScriptParameters& parameters);
void pushParameterTable(lua_State* state, const CScriptBlock& command);

// The command the value at `index` describes: a string is a name without
// parameters; a table holds the name at key 1 and a parameter under every
// other string key (a number as its integer in decimal, a string as it is;
// other values are skipped). The command's line is -1. False for any other
// value.
bool commandFromValue(lua_State* state, int index, CScriptBlock& command);

// The error a failed protected call left on top of the stack, as text.
std::string errorText(lua_State* state);

// A number as the integer a script sees: truncated toward zero, held at the
// limits of a 64-bit integer, 0 for not-a-number.
long long scriptInteger(double number);
