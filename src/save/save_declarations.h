#pragma once
// The commands of the save module: save, load and autosave.

#include <span>
#include <string_view>

#include "script/command_declaration.h"

std::span<const CCommandDeclaration> saveCommands();
const CCommandDeclaration& saveCommand(std::string_view name);
