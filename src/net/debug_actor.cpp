#include "net/debug_actor.h"

#include <vector>

#include "lua/lua_bridge.h"
#include "script/interpreter.h"
#include "script/script_block.h"
#include "script/variant.h"
#include "script/velmora_variables.h"
#include "storage/text_fields.h"

namespace {

// The pieces of a target after its first character, split at "/".
std::vector<std::string> targetParts(const std::string& target) {
  std::vector<std::string> parts;
  for (const std::string_view piece : splitFields(target.empty() ? target : std::string_view(target).substr(1), '/')) {
    parts.emplace_back(piece);
  }
  return parts;
}

}  // namespace

std::string CDebugActor::variableText(IInterpreter& engine, const std::string& name) {
  const CVariant* value = engine.variables().find(name);
  return value ? value->getString() : "undefined";
}

std::string CDebugActor::traceText(IInterpreter& engine) {
  const std::vector<IInterpreter::CPosition> stack = engine.scriptStack();
  const auto line = [&engine](const IInterpreter::CPosition& entry) {
    const CScriptBlock* block = engine.scriptBlock(entry.file, entry.index);
    return entry.file + "(" + std::to_string(block ? block->line() : 0) + "): \n";
  };
  std::string text;
  if (stack.empty()) return text;
  text += line(stack.back());
  for (std::size_t i = 0; i + 1 < stack.size(); ++i) text += line(stack[i]);
  return text;
}

std::string CDebugActor::dumpText(IInterpreter& engine) {
  CVelmoraVariables::TTextMap all;
  engine.variables().exportAll(all);
  std::string text = "{";
  bool first = true;
  for (const auto& [name, value] : all) {
    if (!first) text += ',';
    first = false;
    text += "\n\t\"" + name + "\": \"";
    for (const char c : value) {
      if (c == '\\') text += "\\\\";
      else if (c == '\n') text += "\\n";
      else text += c;
    }
    text += '"';
  }
  text += "\n}\n";
  return text;
}

void CDebugActor::onGet(const std::string& target) {
  const std::vector<std::string> parts = targetParts(target);
  std::string body;
  if (parts[0] == "var") body = parts.size() > 1 ? variableText(engine_, parts[1]) : "undefined";
  else if (parts[0] == "trace") body = traceText(engine_);
  else body = dumpText(engine_);
  respond("200", body, false);
}

void CDebugActor::onPost(const std::string& target, const std::string& body) {
  const std::vector<std::string> parts = targetParts(target);
  std::string answer;
  if (parts[0] == "lua") {
    if (!lua_) {
      answer = "Lua is not available";
    } else if (lua_->runChunk(body) || (parts.size() > 1 && lua_->callFunction(parts[1], {}))) {
      answer = lua_->lastError();
    }
  }
  respond("200", answer, false);
}
