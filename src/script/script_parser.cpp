/*
 * Walks a script text with one cursor and turns it into handler calls. parse() looks up the byte
 * under the cursor in a class table and passes control to the scanner for a bracket tag, a line
 * command or a run of text, which consumes its part and calls the handlers. The tables come from
 * refreshClasses() and must be rebuilt after a change of encoding, brackets, comment openers or
 * special characters. The scanners share the cursor, the line number and a line-start counter,
 * which stays nonzero until something other than a tab, CR or line feed is consumed.
 */
#include "script/script_parser.h"

#include <climits>
#include <cstring>

#include "storage/encoding.h"

namespace {

// Stops at the largest value, since overflow of a signed integer is undefined; lineStart_ thus
// cannot wrap round to 0 and lose the line start.
void countUp(std::int32_t& counter) {
  if (counter < INT32_MAX) ++counter;
}

}  // namespace

CScriptParser::CScriptParser() { refreshClasses(); }

void CScriptParser::begin(std::string_view text, int encoding) {
  encoding_ = encoding;
  refreshClasses();
  line_ = 1;
  switchText(text);
}

void CScriptParser::switchText(std::string_view text) {
  const void* nul = std::memchr(text.data(), '\0', text.size());
  start_ = text.data();
  cursor_ = start_;
  end_ = nul ? static_cast<const char*>(nul) : start_ + text.size();
  lineStart_ = 1;
}

void CScriptParser::restoreScanState(const CScanState& state) {
  start_ = state.start;
  cursor_ = state.cursor;
  end_ = state.end;
  line_ = state.line;
  lineStart_ = state.lineStart;
}

void CScriptParser::parse() {
  while (!atEnd()) {
    // Blanks go first: tabs and CRs leave the line start in force, so a line head after a tab
    // still counts, while the characters of a comment end it.
    if (mayStartBlank()) skipBlank(false, false);
    if (atEnd()) break;
    const char* before = cursor_;
    const char c = *cursor_;
    const std::uint8_t classes = classes_[static_cast<unsigned char>(c)];
    if (classes & kCommand) {
      advance();
      onCommandChar(c);
    } else if (classes & kBracket) {
      closing_ = closingBracket(c);
      advance();
      parseBracketTag();
    } else if (c == '\n') {
      // A line feed met here either ends a line with nothing but tabs and CRs, which is reported
      // before line_ moves on, or follows a tag, command or comment, which is not. parseText()
      // takes the one after its own run.
      if (atLineStart()) onBlankLine();
      advance();
    } else if (classes & kEscape) {
      parseText();
    } else if (atLineStart() && (classes & kLineHead)) {
      advance();
      parseLineCommand(c);
    } else if (atLineStart() && lineTagMode_ && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '&')) {
      // The letter is not consumed here, since without a line head it is the first character of
      // the command's name.
      parseLineCommand(0);
    } else {
      parseText();
    }
    // A handler of a derived parser that consumed nothing must not stall
    // the loop.
    if (cursor_ == before) takeCharacter();
  }
}

void CScriptParser::advance() {
  if (cursor_ >= end_) return;
  const char c = *cursor_++;
  if (c == '\n') {
    countUp(line_);
    countUp(lineStart_);
  } else if (c != '\t' && c != '\r') {
    lineStart_ = 0;
  }
}

std::size_t CScriptParser::characterSize() const {
  if (cursor_ >= end_) return 0;
  const std::size_t size = 1 + trailBytes_[static_cast<unsigned char>(*cursor_)];
  const std::size_t left = static_cast<std::size_t>(end_ - cursor_);
  // A lead byte that expects one trail byte but is the last byte of the text gives 2 against 1
  // left, so the result is 1 and the cursor cannot pass end_.
  return size < left ? size : left;
}

std::string_view CScriptParser::takeCharacter() {
  const char* first = cursor_;
  const std::size_t size = characterSize();
  if (size == 1) {
    advance();
  } else if (size > 1) {
    // Trail bytes are not looked at: a multi-byte character is content.
    cursor_ += size;
    lineStart_ = 0;
  }
  return std::string_view(first, size);
}

bool CScriptParser::skipBlank(bool spaces, bool newlines) {
  bool passed = false;
  while (cursor_ < end_) {
    const char c = *cursor_;
    if (c == '\t' || c == '\r' || (spaces && c == ' ') || (newlines && c == '\n')) {
      advance();
      passed = true;
      continue;
    }
    if (!(classes_[static_cast<unsigned char>(c)] & kBlankStart)) break;
    bool comment = false;
    for (const std::string& opener : lineCommentOpeners_) {
      if (!lookingAt(opener)) continue;
      while (cursor_ < end_ && *cursor_ != '\n') takeCharacter();
      // The line feed after a line comment is left for the caller, or for the next round when
      // newlines is set.
      comment = true;
      break;
    }
    if (!comment) {
      for (const auto& [opener, closer] : blockComments_) {
        if (!lookingAt(opener)) continue;
        // The opener is passed whole before the closer is looked for, so a closer that shares
        // bytes with it cannot match inside it. Without a closer the comment runs to the end,
        // where advance() does nothing.
        for (std::size_t i = 0; i < opener.size(); ++i) advance();
        while (cursor_ < end_ && !lookingAt(closer)) takeCharacter();
        for (std::size_t i = 0; i < closer.size(); ++i) advance();
        comment = true;
        break;
      }
    }
    if (!comment) break;
    passed = true;
  }
  return passed;
}

std::string_view CScriptParser::readText(std::string_view delimiters, bool tokens, std::string& scratch) {
  // Bytes that end a plain stretch: delimiters, the escape, line feeds (which
  // count lines) and whatever may begin a blank.
  std::uint64_t stops[4] = {readStops_[0], readStops_[1], readStops_[2], readStops_[3]};
  for (const char delimiter : delimiters) {
    const unsigned char b = static_cast<unsigned char>(delimiter);
    // The 256 byte values map onto four 64-bit words: ']' is 93, so it sets bit 29 of word 1.
    stops[b >> 6] |= std::uint64_t{1} << (b & 63);
  }

  // Until the first escape or comment, the text is the bytes as written.
  bool built = false;
  const char* stretch = cursor_;
  // Only the first call clears the scratch; later ones append to the text built so far. With ']'
  // as delimiter, a\]b gives a, then the literal ], then b from the final stretch.
  const auto collect = [&] {
    if (!built) scratch.clear();
    built = true;
    scratch.append(stretch, cursor_);
  };
  while (cursor_ < end_) {
    const char* p = cursor_;
    while (p < end_) {
      const unsigned char b = static_cast<unsigned char>(*p);
      if (stops[b >> 6] & (std::uint64_t{1} << (b & 63))) break;
      const std::size_t step = 1 + trailBytes_[b];
      if (step > static_cast<std::size_t>(end_ - p)) {
        p = end_;
        break;
      }
      p += step;
    }
    if (p != cursor_) {
      cursor_ = p;
      lineStart_ = 0;
      continue;
    }
    if (tokens && mayStartBlank()) {
      const char* before = cursor_;
      if (skipBlank(false, false)) {
        // The token ends where the blank began, though the cursor already stands past the blank.
        if (!built) return std::string_view(stretch, static_cast<std::size_t>(before - stretch));
        scratch.append(stretch, before);
        return scratch;
      }
    }
    const char c = *cursor_;
    if (c == escape_) {
      collect();
      advance();
      scratch += takeCharacter();
      stretch = cursor_;
      continue;
    }
    // Delimiters are single bytes below 0x80; a lead byte never matches.
    bool delimiter = false;
    for (const char d : delimiters) delimiter = delimiter || c == d;
    if (delimiter) break;
    // What is left is a line feed, tab, CR or comment-like byte that counts as content here; it
    // stays in the stretch, and a line feed is still counted.
    takeCharacter();
  }
  if (!built) return std::string_view(stretch, static_cast<std::size_t>(cursor_ - stretch));
  scratch.append(stretch, cursor_);
  return scratch;
}

std::string CScriptParser::readUntil(std::string_view delimiters) {
  std::string scratch;
  return std::string(readText(delimiters, false, scratch));
}

std::string CScriptParser::readToken(std::string_view delimiters) {
  std::string scratch;
  return std::string(readText(delimiters, true, scratch));
}

std::string& CScriptParser::tagScratch() {
  // A deque leaves its elements in place when it grows at the end, so views of texts handed out
  // earlier for this tag stay valid.
  if (tagTextsUsed_ == tagTexts_.size()) tagTexts_.emplace_back();
  std::string& text = tagTexts_[tagTextsUsed_++];
  text.clear();
  return text;
}

void CScriptParser::parseText() {
  if (atLineStart()) onLineStart();
  const char* source = cursor_;
  // Until the first escape or comment, the text is the bytes as written.
  bool built = false;
  const char* stretch = cursor_;
  const char* last = nullptr;
  std::size_t lastSize = 0;
  while (cursor_ < end_) {
    // Ordinary characters are taken in one stretch.
    const char* p = cursor_;
    const char* lastInStretch = nullptr;
    while (p < end_) {
      const std::size_t step = textStep_[static_cast<unsigned char>(*p)];
      if (step == 0) break;
      lastInStretch = p;
      if (step > static_cast<std::size_t>(end_ - p)) {
        p = end_;
        break;
      }
      p += step;
    }
    if (p != cursor_) {
      last = lastInStretch;
      lastSize = static_cast<std::size_t>(p - lastInStretch);
      cursor_ = p;
      lineStart_ = 0;
      continue;
    }
    const char c = *cursor_;
    const std::uint8_t classes = classes_[static_cast<unsigned char>(c)];
    if (c == '\n' || (classes & (kCommand | kBracket))) break;
    if (!built) textBuffer_.clear();
    built = true;
    textBuffer_.append(stretch, cursor_);
    if (classes & kEscape) {
      advance();
      // An escape at the very end has nothing to protect and is dropped. Otherwise the next
      // character goes straight to takeCharacter() below, so an escaped bracket, tab or line feed
      // becomes text.
      if (cursor_ >= end_) {
        stretch = cursor_;
        break;
      }
    } else if ((classes & kBlankStart) && skipBlank(false, false)) {
      stretch = cursor_;
      continue;
    }
    // An escaped character, or a byte that only looked like a comment.
    const std::string_view character = takeCharacter();
    textBuffer_ += character;
    // Points into the script and not into textBuffer_, whose bytes can move when it grows.
    last = character.data();
    lastSize = character.size();
    stretch = cursor_;
  }
  std::string_view text(stretch, static_cast<std::size_t>(cursor_ - stretch));
  if (built) {
    textBuffer_.append(text);
    text = textBuffer_;
  }
  onText(text, std::string_view(source, static_cast<std::size_t>(cursor_ - source)));
  if (cursor_ < end_ && *cursor_ == '\n') {
    onLineEnd(last ? std::string_view(last, lastSize) : std::string_view());
    advance();
  }
}

void CScriptParser::parseBracketTag() {
  const char close = closing_;
  const char tokenEndBytes[] = {' ', '\n', close};
  const char keyEndBytes[] = {' ', '\n', '=', close};
  const std::string_view tokenEnd(tokenEndBytes, sizeof tokenEndBytes);
  const std::string_view keyEnd(keyEndBytes, sizeof keyEndBytes);
  const auto atClose = [this, close] { return cursor_ < end_ && *cursor_ == close; };
  const std::int32_t startLine = currentLine();
  tagTextsUsed_ = 0;
  tagEntries_.clear();
  skipBlank(true, false);
  const std::string_view name = readText(tokenEnd, true, tagScratch());
  if (atClose()) {
    // The bracket is consumed before the handler runs, so a handler that saves the scan state gets
    // a cursor past the tag. Empty brackets make no call.
    advance();
    if (!name.empty()) onTag(name, {});
    return;
  }
  skipBlank(true, true);
  const auto finish = [&] {
    advance();
    onTag(name, tagEntries_);
  };
  // The key of a parameter written without one: its position.
  const auto positionKey = [this](int counter) -> std::string_view {
    std::string& text = tagScratch();
    text = std::to_string(counter);
    return text;
  };
  // Only parameters without a name advance the counter: [t x a=1 y] gives x the key 0, 1 the key
  // a, and y the key 1.
  int counter = 0;
  while (!atEnd()) {
    const std::string_view key = readText(keyEnd, true, tagScratch());
    if (atClose()) {
      // The key is empty when blanks stood before the closing bracket; that adds no parameter.
      if (!key.empty()) tagEntries_.emplace_back(positionKey(counter), key);
      return finish();
    }
    skipBlank(true, true);
    if (!atEnd() && current() == '=') {
      advance();
      skipBlank(true, true);
      std::string_view value;
      if (!atEnd() && current() == '"') {
        const std::int32_t quoteLine = currentLine();
        advance();
        // Only the quote ends this value: spaces, line feeds, closing brackets and comment openers
        // inside it are text, and an escaped quote is kept.
        value = readText("\"", false, tagScratch());
        if (atEnd()) return onCutOff(ECutOff::kQuotedValue, quoteLine);
        advance();
      } else {
        value = readText(tokenEnd, true, tagScratch());
        if (atClose()) {
          if (!key.empty()) tagEntries_.emplace_back(key, value);
          return finish();
        }
      }
      if (!key.empty()) tagEntries_.emplace_back(key, value);
      skipBlank(true, true);
    } else {
      tagEntries_.emplace_back(positionKey(counter), key);
      ++counter;
    }
  }
  // A tag cut off by the end of the text is dropped.
  onCutOff(ECutOff::kTag, startLine);
}

void CScriptParser::parseLineCommand(char head) {
  skipBlank(true, false);
  const std::string name = readToken(" \n");
  std::vector<std::string> arguments;
  if (!atEnd() && current() == '\n') {
    // The command's line is the one its line feed ends.
    elementLine_ = line_;
    advance();
  } else {
    skipBlank(true, false);
    while (!atEnd()) {
      // Arguments end at a comma or at the end of the line and keep their inner blanks: after the
      // name, a.png, b gives "a.png" and " b".
      arguments.push_back(readUntil(",\r\n"));
      if (atEnd()) break;
      if (current() == ',') {
        advance();
        continue;
      }
      // Set before advance(), which moves line_ on at a line feed, so that currentLine() still
      // names the command's own line. At a CR only the CR is consumed and the line feed is left
      // for parse().
      elementLine_ = line_;
      advance();
      break;
    }
  }
  if (!name.empty() || !arguments.empty()) onLineCommand(head, name, arguments);
  elementLine_ = 0;
}

void CScriptParser::onCommandChar(char) {}
void CScriptParser::onLineCommand(char, const std::string&, const std::vector<std::string>&) {}
void CScriptParser::onTag(std::string_view, std::span<const TTagEntry>) {}
void CScriptParser::onLineStart() {}
void CScriptParser::onText(std::string_view, std::string_view) {}
void CScriptParser::onLineEnd(std::string_view) {}
void CScriptParser::onBlankLine() {}

void CScriptParser::onCutOff(ECutOff, std::int32_t) {}

void CScriptParser::setCommandChars(std::string_view characters) {
  commandChars_ = characters;
  refreshClasses();
}

void CScriptParser::setLineHeadChars(std::string_view characters) {
  lineHeadChars_ = characters;
  refreshClasses();
}

void CScriptParser::addLineHeadChar(char character) {
  lineHeadChars_ += character;
  refreshClasses();
}

void CScriptParser::setBrackets(std::vector<std::pair<char, char>> brackets) {
  brackets_ = std::move(brackets);
  refreshClasses();
}

void CScriptParser::setLineCommentOpeners(std::vector<std::string> openers) {
  lineCommentOpeners_.clear();
  // An empty opener would match wherever lookingAt() is asked, turning plain text into a comment,
  // so it is left out.
  for (std::string& opener : openers)
    if (!opener.empty()) lineCommentOpeners_.push_back(std::move(opener));
  refreshClasses();
}

void CScriptParser::setBlockComments(std::vector<std::pair<std::string, std::string>> pairs) {
  blockComments_.clear();
  for (auto& pair : pairs)
    if (!pair.first.empty() && !pair.second.empty()) blockComments_.push_back(std::move(pair));
  refreshClasses();
}

// An escape of 0 turns escapes off: no class is marked for it, and the scanned text ends before
// its first NUL.
void CScriptParser::setEscape(char escape) {
  escape_ = escape;
  refreshClasses();
}

// Returns 0 for a character that opens nothing; of two pairs with the same opening, the earlier
// one wins.
char CScriptParser::closingBracket(char opening) const {
  for (const auto& [open, close] : brackets_)
    if (open == opening) return close;
  return 0;
}

void CScriptParser::refreshClasses() {
  // The trail-byte counts come first, since the marking and the step table below read them.
  for (int b = 0; b < 256; ++b) {
    int trail = 0;
    trailBytes_[b] = isLeadByte(static_cast<unsigned char>(b), &trail, encoding_) ? static_cast<std::uint8_t>(trail) : 0;
  }
  classes_.fill(0);
  // Only single-byte characters can be special; a lead byte never is.
  const auto mark = [this](char c, std::uint8_t flag) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte != 0 && trailBytes_[byte] == 0) classes_[byte] |= flag;
  };
  for (const char c : commandChars_) mark(c, kCommand);
  for (const auto& bracket : brackets_) mark(bracket.first, kBracket);
  for (const char c : lineHeadChars_) mark(c, kLineHead);
  mark('\t', kBlankStart);
  mark('\r', kBlankStart);
  for (const std::string& opener : lineCommentOpeners_) mark(opener[0], kBlankStart);
  for (const auto& pair : blockComments_) mark(pair.first[0], kBlankStart);
  mark(escape_, kEscape);
  for (auto& word : readStops_) word = 0;
  for (int b = 0; b < 256; ++b) {
    const bool stop = b == '\n' || b == 0 || (classes_[b] & (kCommand | kBracket | kBlankStart | kEscape));
    // A character with one trail byte gets a step of 2, so its trail byte is never tested as a
    // character; 0 means stop.
    textStep_[b] = stop ? 0 : static_cast<std::uint8_t>(1 + trailBytes_[b]);
    // Command characters and brackets are left out because tag values and arguments may contain
    // them; readText() adds the delimiters of each call.
    if (b == '\n' || (classes_[b] & (kBlankStart | kEscape))) readStops_[b >> 6] |= std::uint64_t{1} << (b & 63);
  }
}
