#pragma once
// The commands of the engine as the program builds it: the core's and
// every module's, read from their declaration tables, so that a script's
// unknown commands and parameters are told without building an engine.

#include <map>
#include <string>
#include <string_view>

#include "script/command_declaration.h"

class CEngineCommands {
 public:
  CEngineCommands();

  bool has(const std::string& name) const { return declaration(name) != nullptr; }
  // The declaration of the command; null when the engine has none.
  const CCommandDeclaration* declaration(const std::string& name) const;
  const std::map<std::string, const CCommandDeclaration*, std::less<>>& all() const { return commands_; }

 private:
  std::map<std::string, const CCommandDeclaration*, std::less<>> commands_;
};
