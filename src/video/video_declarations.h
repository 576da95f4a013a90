#pragma once
// The video module's commands as it declares them.

#include <span>
#include <string_view>

#include "script/command_declaration.h"

std::span<const CCommandDeclaration> videoCommands();
const CCommandDeclaration& videoCommand(std::string_view name);
