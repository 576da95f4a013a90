/*
 * Answers a handler's questions about its parameters and lists what is wrong with a written
 * command. Both sides work from the same declaration, and a value written in the block goes before
 * the declared fallback.
 */
#include "script/command_declaration.h"

#include <cstdlib>

#include "script/script_block.h"
#include "storage/game_text.h"
#include "storage/text_fields.h"

namespace {

constexpr const char* kUnknownParameterText = "このパラメータはこのタグにはありません。";
constexpr const char* kMissingParameterText = "必須のパラメータがありません: ";

}  // namespace

bool CArguments::has(std::string_view key) const { return block_.has(key); }

std::string CArguments::text(std::string_view key) const {
  // A parameter written with an empty value counts as present, so it hides the fallback.
  if (const std::string* value = block_.find(key)) return *value;
  const CParameterDeclaration* declared = declaration_.parameter(key);
  return declared ? std::string(declared->fallback) : std::string();
}

std::int32_t CArguments::integer(std::string_view key) const { return leadingInteger(text(key)); }

bool CArguments::on(std::string_view key) const {
  // Any written value but "0" is on, even an empty one, whereas an empty fallback is off.
  if (const std::string* value = block_.find(key)) return *value != "0";
  const CParameterDeclaration* declared = declaration_.parameter(key);
  return declared && !declared->fallback.empty() && declared->fallback != "0";
}

std::vector<std::string> parameterProblems(const CCommandDeclaration& declaration, const CScriptBlock& block) {
  std::vector<std::string> problems;
  if (!declaration.openParameters) {
    for (const auto& [key, value] : block.parameters()) {
      // The parser adds control names itself, so they are never reported as unknown.
      if (isControlName(key) || declaration.parameter(key)) continue;
      problems.push_back("[" + block.name() + " " + key + "=\"" + value + "\"] " + gameText(kUnknownParameterText));
    }
  }
  for (const CParameterDeclaration& declared : declaration.parameters) {
    if (!declared.required || block.has(declared.name)) continue;
    problems.push_back("[" + block.name() + "] " + gameText(kMissingParameterText) + std::string(declared.name));
  }
  return problems;
}

// The result refers into the table, which must outlive it.
const CCommandDeclaration& declarationOf(std::span<const CCommandDeclaration> table, std::string_view name) {
  for (const CCommandDeclaration& command : table) {
    if (command.name == name) return command;
  }
  std::abort();
}
