/*
 * Turns the scanner's callbacks into the blocks, labels and errors of one parsed script. The base
 * class walks the text and calls the on... methods; tags and line commands meet in onTag, which
 * sends directives and control words to their own handlers and appends other words as plain
 * blocks. Line starts, line ends and blank lines can feed further script text through the same
 * scanner by way of parseInPlace. Everything gathers in result_, which takeResult moves out, so it
 * has to be the last call.
 */
#include "script/velmora_parser.h"

#include "config/ini.h"
#include "script/parser_messages.h"
#include "script/tag_settings.h"
#include "storage/game_text.h"

CVelmoraParser::CVelmoraParser() : tagSettings_(readTagSettings()) { configure(); }

CVelmoraParser::CVelmoraParser(std::shared_ptr<const CIni> tagSettings) : tagSettings_(std::move(tagSettings)) {
  configure();
}

void CVelmoraParser::begin(std::string_view text, int encoding) {
  CScriptParser::begin(text, encoding);
  // Scenario text averages a few dozen bytes per block. Growing the list
  // would copy every block made so far and touch twice its memory; room
  // reserved beyond the blocks made is address space that is never touched.
  result_.blocks.reserve(result_.blocks.size() + text.size() / 16);
}

void CVelmoraParser::begin(std::shared_ptr<const std::string> text, int encoding) {
  begin(std::string_view(*text), encoding);
  // The view above is taken before this move empties the pointer; the string itself stays where it
  // is, so the view still points at it.
  store_->shareSource(std::move(text));
}

void CVelmoraParser::configure() {
  setCommandChars("@");
  setLineHeadChars("*");
  setBrackets({{'[', ']'}});
  setLineCommentOpeners({"//", ";"});
  setBlockComments({{"/*", "*/"}});
  setEscape('\\');
  setLineTagMode(true);
}

// The file name is copied into the error here, so setFileName affects only errors added after it.
void CVelmoraParser::addError(std::int32_t line, const std::string& message) {
  result_.errors.push_back(CScriptError{fileName_, line, message});
}

CParsedScript CVelmoraParser::takeResult() {
  // Runs before the move because it can still add errors to result_.
  reportOpenStructures();
  return std::move(result_);
}

void CVelmoraParser::onCutOff(ECutOff what, std::int32_t line) {
  addError(line, gameText(what == ECutOff::kQuotedValue ? kUnclosedQuoteMessage : kUnclosedTagMessage));
}

void CVelmoraParser::append(std::string_view name, std::span<const TTagEntry> entries, std::int32_t line) {
  result_.blocks.emplace_back(store_->keepBlock(name, entries), line);
}

void CVelmoraParser::onCommandChar(char command) {
  append(std::string_view(&command, 1), std::span<const TTagEntry>(), currentLine());
}

void CVelmoraParser::onLineCommand(char head, const std::string& name, const std::vector<std::string>& arguments) {
  if (head == '*') {
    // A label holds the index of the block that comes next: after three blocks it gets 3, and at
    // the end of the text it equals the block count. A repeated name keeps the last position.
    result_.labels[name] = static_cast<std::int32_t>(result_.blocks.size());
    return;
  }
  TScriptParameters parameters;
  if (!arguments.empty()) {
    if (!tagSettings_) {
      addError(gameText(kLineTagWithoutSettingsMessage));
      return;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      // The command's name is the section and the argument's position the key, so the second
      // argument of a command is looked up under "1". One position without a setting drops the
      // whole command, not just that argument.
      const std::string key = tagSettings_->getString(name, std::to_string(i), std::string());
      if (key.empty()) {
        addError(gameText(kLineTagNotConfiguredMessage));
        return;
      }
      parameters[key] = arguments[i];
    }
  }
  const std::vector<TTagEntry> entries(parameters.begin(), parameters.end());
  // Going through onTag lets a line command open or close control structures just as a bracketed
  // tag does.
  onTag(name, entries);
}

void CVelmoraParser::onTag(std::string_view word, std::span<const TTagEntry> entries) {
  if (word.empty()) return;
  if (word[0] == '&') {
    onDirective(std::string(word), toParameters(entries));
  } else if (word == "if") {
    onIf(entries);
  } else if (word == "elseif") {
    onElseIf(entries);
  } else if (word == "else") {
    onElse();
  } else if (word == "/if") {
    onEndIf();
  } else if (word == "loop") {
    onLoop(entries);
  } else if (word == "/loop") {
    onEndLoop();
  } else if (word == "lua") {
    captureLua(entries);
  } else {
    append(word, entries, currentLine());
  }
}

void CVelmoraParser::onText(std::string_view text, std::string_view source) {
  // Leading spaces are layout, except that "\ " keeps a space: then only the
  // spaces written before the escape go.
  std::size_t written = 0;
  while (written < source.size() && source[written] == ' ') ++written;
  std::size_t drop = 0;
  if (written + 1 < source.size() && source[written] == escape() && source[written + 1] == ' ') {
    drop = written;
  } else {
    while (drop < text.size() && text[drop] == ' ') ++drop;
  }
  // Text of nothing but unescaped spaces makes no block.
  if (drop >= text.size()) return;
  const TTagEntry data("data", text.substr(drop));
  append("print", std::span(&data, 1), currentLine());
}

void CVelmoraParser::onLineStart() { parseInPlace(lineHeadInsertion_); }

void CVelmoraParser::onBlankLine() { parseInPlace(blankLineInsertion_); }

void CVelmoraParser::onLineEnd(std::string_view last) {
  auto entry = lineEndTable_.find(last);
  // A line ending without an entry of its own falls back to the entry under the empty key;
  // lineEndInsertion_ follows in either case.
  if (entry == lineEndTable_.end()) entry = lineEndTable_.find(std::string_view());
  if (entry != lineEndTable_.end()) parseInPlace(entry->second);
  parseInPlace(lineEndInsertion_);
}

void CVelmoraParser::parseInPlace(const std::string& text) {
  // Inserted text can raise line events itself; the flag stops those from inserting again without
  // end.
  if (inInsertion_ || text.empty()) return;
  // A directive inside may replace the text being parsed.
  const std::string copy = text;
  // Saved before switchText replaces the text, so that scanning can go on from the same place
  // afterwards.
  const CScanState saved = scanState();
  // Everything the text makes belongs to the line it is inserted on.
  setFixedLine(currentLine());
  inInsertion_ = true;
  switchText(copy);
  parse();
  inInsertion_ = false;
  setFixedLine(0);
  restoreScanState(saved);
}
