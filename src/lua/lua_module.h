#pragma once
// The embedded Lua as a module: the bridge games call the engine through,
// the lua, calllua and callnative commands, the tag filter, and the frame,
// click-wait, save and load handlers, whose names belong to a saved game.

#include "script/engine_module.h"

extern const CEngineModule kLuaModule;
