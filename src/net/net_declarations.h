#pragma once
// The commands of the network module: httpget, httppost, unison, debug,
// debugprint and debugreload.

#include <span>
#include <string_view>

#include "script/command_declaration.h"

std::span<const CCommandDeclaration> netCommands();
const CCommandDeclaration& netCommand(std::string_view name);
