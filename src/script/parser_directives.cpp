// Directives: tags whose name begins with '&' configure the parser for the
// lines that follow them and make no block.

#include "storage/text_fields.h"
#include "script/parser_messages.h"
#include "script/velmora_parser.h"
#include "storage/game_text.h"

namespace {

const std::string* find(const TScriptParameters& parameters, const char* key) {
  const auto found = parameters.find(key);
  return found == parameters.end() ? nullptr : &found->second;
}

}  // namespace

void CVelmoraParser::onDirective(const std::string& name, const TScriptParameters& parameters) {
  if (name == "&linetag") {
    onLineTagDirective(parameters);
  } else if (name == "&scpsupport") {
    onScpSupportDirective(parameters);
  } else if (name == "&autoinsert") {
    onAutoInsertDirective(parameters);
  } else {
    addError(gameText(kUnknownDirectiveMessageBefore) + name + gameText(kUnknownDirectiveMessageAfter));
  }
}

// allow=1 prefix=X: lines starting with X become line tags (beside '*'
// labels) and a bare word at a line start is text again. allow=1 without a
// prefix: back to bare-word line tags. allow=0: no line tags at all.
// A prefix must be a single-byte character: a lead byte cannot stand for a
// whole character and is not taken as a line head.
void CVelmoraParser::onLineTagDirective(const TScriptParameters& parameters) {
  const std::string* allow = find(parameters, "allow");
  const std::string* prefix = find(parameters, "prefix");
  if (allow && leadingInteger(*allow) != 0) {
    if (prefix && !prefix->empty()) {
      addLineHeadChar((*prefix)[0]);
      setLineTagMode(false);
    } else if (!prefix) {
      setLineHeadChars("*");
      setLineTagMode(true);
    }
  } else {
    setLineHeadChars("*");
    setLineTagMode(false);
  }
}

void CVelmoraParser::onScpSupportDirective(const TScriptParameters& parameters) {
  if (parameters.empty()) {
    lineEndTable_.clear();
    return;
  }
  const std::string* mode = find(parameters, "mode");
  if (!mode || (*mode != "init" && *mode != "add" && *mode != "addsp")) {
    addError(gameText(kScpSupportModeMessage));
    return;
  }
  if (*mode == "init") {
    lineEndTable_.clear();
    return;
  }
  const std::string* character = find(parameters, "char");
  const std::string* command = find(parameters, "command");
  std::string& entry = lineEndTable_[character ? *character : std::string()];
  if (command && !command->empty() && (*command)[0] == '@')
    entry += "@";
  else
    entry += "[" + (command ? *command : std::string()) + "]";
}

void CVelmoraParser::onAutoInsertDirective(const TScriptParameters& parameters) {
  const std::string* target = find(parameters, "target");
  if (!target) return;
  const std::string* command = find(parameters, "command");
  const std::string text = command ? *command : std::string();
  if (*target == "blankline")
    blankLineInsertion_ = text;
  else if (*target == "linehead")
    lineHeadInsertion_ = text;
  else if (*target == "lineend")
    lineEndInsertion_ = text;
}
