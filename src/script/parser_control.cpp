// The structured control words, compiled into jumps between block indexes:
// an if, elseif or loop block's "\vindex" is where execution goes when its
// condition is 0; a "\vgoto" block always goes to its "\vindex".

#include "script/parser_messages.h"
#include "script/velmora_parser.h"
#include "storage/game_text.h"

namespace {

constexpr std::int32_t kAfterElse = -1;

}  // namespace

void CVelmoraParser::appendJump(std::int32_t target) {
  const std::string targetText = std::to_string(target);
  const TTagEntry index(kIndexParameter, targetText);
  append(kGotoCommand, target >= 0 ? std::span<const TTagEntry>(&index, 1) : std::span<const TTagEntry>(), 0);
}

void CVelmoraParser::setFalseTarget(std::int32_t index, std::int32_t target) {
  CScriptBlock& block = result_.blocks[static_cast<std::size_t>(index)];
  const std::string targetText = std::to_string(target);
  // The block's texts stay in the store: it is stored again with the target.
  std::vector<TTagEntry> entries = block.parameterViews();
  entries.emplace_back(kIndexParameter, targetText);
  block = CScriptBlock(store_->keepBlock(block.name(), entries), block.line());
}

void CVelmoraParser::onIf(std::span<const TTagEntry> entries) {
  ifStack_.push_back(static_cast<std::int32_t>(result_.blocks.size()));
  jumpLists_.emplace_back();
  ifLines_.push_back(currentLine());
  append("if", entries, currentLine());
}

void CVelmoraParser::onElseIf(std::span<const TTagEntry> entries) {
  if (ifStack_.empty()) return addError(gameText(kElseIfWithoutIfMessage));
  if (ifStack_.back() < 0) return addError(gameText(kElseIfAfterElseMessage));
  const std::int32_t jump = static_cast<std::int32_t>(result_.blocks.size());
  jumpLists_.back().push_back(jump);
  appendJump(-1);
  setFalseTarget(ifStack_.back(), jump + 1);
  ifStack_.back() = jump + 1;
  append("elseif", entries, currentLine());
}

void CVelmoraParser::onElse() {
  if (ifStack_.empty()) return addError(gameText(kElseWithoutIfMessage));
  if (ifStack_.back() < 0) return addError(gameText(kElseAfterElseMessage));
  const std::int32_t jump = static_cast<std::int32_t>(result_.blocks.size());
  jumpLists_.back().push_back(jump);
  appendJump(-1);
  setFalseTarget(ifStack_.back(), jump + 1);
  ifStack_.back() = kAfterElse;
}

void CVelmoraParser::onEndIf() {
  if (ifStack_.empty()) return addError(gameText(kEndIfWithoutIfMessage));
  const std::int32_t end = static_cast<std::int32_t>(result_.blocks.size());
  if (ifStack_.back() >= 0) setFalseTarget(ifStack_.back(), end);
  for (const std::int32_t jump : jumpLists_.back()) setFalseTarget(jump, end);
  ifStack_.pop_back();
  jumpLists_.pop_back();
  ifLines_.pop_back();
}

void CVelmoraParser::onLoop(std::span<const TTagEntry> entries) {
  loopStack_.push_back(static_cast<std::int32_t>(result_.blocks.size()));
  append("loop", entries, currentLine());
}

void CVelmoraParser::onEndLoop() {
  if (loopStack_.empty()) return addError(gameText(kEndLoopWithoutLoopMessage));
  appendJump(loopStack_.back());
  setFalseTarget(loopStack_.back(), static_cast<std::int32_t>(result_.blocks.size()));
  loopStack_.pop_back();
}

void CVelmoraParser::reportOpenStructures() {
  for (const std::int32_t line : ifLines_) addError(line, gameText(kIfWithoutEndIfMessage));
  for (const std::int32_t loop : loopStack_)
    addError(result_.blocks[static_cast<std::size_t>(loop)].line(), gameText(kLoopWithoutEndLoopMessage));
  ifLines_.clear();
  loopStack_.clear();
}

void CVelmoraParser::captureLua(std::span<const TTagEntry> written) {
  // The code is taken raw, up to the closing tag: no escapes, no comments.
  constexpr std::string_view kClose = "[/lua]";
  const char* from = cursor();
  const std::int32_t startLine = currentLine();
  while (!atEnd() && !lookingAt(kClose)) takeCharacter();
  if (atEnd()) addError(startLine, gameText(kLuaWithoutEndLuaMessage));
  std::vector<TTagEntry> entries(written.begin(), written.end());
  if (!atEnd()) {
    // Added last, so it replaces a "script" written in the tag.
    entries.emplace_back("script", std::string_view(from, static_cast<std::size_t>(cursor() - from)));
    for (std::size_t i = 0; i < kClose.size(); ++i) advance();
  }
  // The block ends where the code does, unless it was inserted.
  append("lua", entries, fixedLine() != 0 ? fixedLine() : line());
}
