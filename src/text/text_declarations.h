#pragma once
// The text module's commands as it declares them.

#include <span>

#include "script/command_declaration.h"

std::span<const CCommandDeclaration> textCommands();
