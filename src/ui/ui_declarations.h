#pragma once
// The commands of the widget module: dialog, ime, slider and uidel.

#include <span>
#include <string_view>

#include "script/command_declaration.h"

std::span<const CCommandDeclaration> uiCommands();
const CCommandDeclaration& uiCommand(std::string_view name);
