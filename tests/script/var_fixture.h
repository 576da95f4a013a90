#pragma once
// Runs var commands against a fresh store, a fixed-seed generator and a
// recording log.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "script/command_declaration.h"
#include "script/script_block.h"
#include "script/var_command.h"
#include "script/var_context.h"
#include "script/velmora_variables.h"
#include "storage/game_text.h"

class VarFixture : public ::testing::Test {
 protected:
  static constexpr std::int32_t kLine = 7;

  void run(TScriptParameters parameters) {
    const CScriptBlock block("var", std::move(parameters), kLine);
    runVarCommand(context, CArguments(coreCommand("var"), block));
  }

  // The text of the variable, or "<absent>".
  std::string value(const std::string& name) {
    const CVariant* found = store.find(name);
    return found ? found->getString() : "<absent>";
  }

  // The line an error message of the command gives.
  static std::string errorLine(std::string_view utf8Message) { return "test.iet(7): " + gameText(utf8Message); }

  CVelmoraVariables store;
  std::mt19937 generator{12345};
  std::vector<std::pair<int, std::string>> logged;
  CVarContext context{store, generator, 0, [this](int level, const std::string& line) { logged.emplace_back(level, line); }, "test.iet", "", "", nullptr,
                      nullptr};
};
