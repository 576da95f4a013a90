/*
 * Maps command names to pointers into the declaration tables, which have to outlive the map.
 */
#include "check/engine_commands.h"

#include "app/engine_builder.h"

CEngineCommands::CEngineCommands() {
  for (const CCommandDeclaration& command : coreCommandDeclarations()) commands_[std::string(command.name)] = &command;
  // Modules come second, so theirs replaces a core declaration of the same name.
  for (const CEngineModule& module : engineModules()) {
    for (const CCommandDeclaration& command : module.commands) commands_[std::string(command.name)] = &command;
  }
}

const CCommandDeclaration* CEngineCommands::declaration(const std::string& name) const {
  const auto found = commands_.find(name);
  return found == commands_.end() ? nullptr : found->second;
}
