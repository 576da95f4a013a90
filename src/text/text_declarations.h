#pragma once
// The text module's commands as it declares them.

#include <span>
#include <string_view>

#include "script/command_declaration.h"

std::span<const CCommandDeclaration> textCommands();
const CCommandDeclaration& textCommand(std::string_view name);
