#pragma once
// The sound module's commands as it declares them.

#include <span>
#include <string_view>

#include "script/command_declaration.h"

std::span<const CCommandDeclaration> soundCommands();

// The declaration of one of them; the handlers read their parameters
// through it.
const CCommandDeclaration& soundCommand(std::string_view name);
