#pragma once
// The Lua module's commands as it declares them.

#include <span>
#include <string_view>

#include "script/command_declaration.h"

std::span<const CCommandDeclaration> luaCommands();
const CCommandDeclaration& luaCommand(std::string_view name);
