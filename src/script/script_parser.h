#pragma once
// The tag-script scanner: splits a script text into commands, labels, line
// commands and runs of text, and hands each to a virtual handler (the On...
// operations, which do nothing here). CVelmoraParser gives them meaning.
//
// The character classes (single-character commands, line-head characters,
// brackets, comment openers, escape) are configuration of this class, set by
// the derived parser. Every scan steps over whole characters by the lead-byte
// rule of the encoding given to begin, so a trail byte is never taken for a
// bracket, quote, escape, comma or command character, and none reads past
// the end of the text.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/script_block.h"

class CScriptParser {
 public:
  CScriptParser();
  virtual ~CScriptParser() = default;
  CScriptParser(const CScriptParser&) = delete;
  CScriptParser& operator=(const CScriptParser&) = delete;

  // Starts on `text` (which must outlive the parse) in the encoding code
  // `encoding`. The text ends at its first NUL byte, as the script is
  // handed over NUL-terminated. Line 1, at a line start.
  virtual void begin(std::string_view text, int encoding);
  // Parses the whole text from the cursor on.
  virtual void parse();

  std::int32_t line() const { return line_; }
  int encoding() const { return encoding_; }

 protected:
  // Handlers; all do nothing here.
  // A single-character command (the character, already consumed).
  virtual void onCommandChar(char command);
  // A line command: `head` is its line-head character, 0 for a line tag
  // written without one.
  virtual void onLineCommand(char head, const std::string& name, const std::vector<std::string>& arguments);
  // A bracket tag or line tag: its parameters in written order (a key may
  // repeat). The views are valid during the call only.
  virtual void onTag(std::string_view name, std::span<const TTagEntry> entries);
  // Runs before the first text of a line.
  virtual void onLineStart();
  // A run of text with escapes, tabs, CRs and comments removed; `source` is
  // the run as written (for rules that look at how it was written). `text`
  // is valid during the call only.
  virtual void onText(std::string_view text, std::string_view source);
  // A run of text ended at a line feed; `last` is its last character (empty
  // when the run had none).
  virtual void onLineEnd(std::string_view last);
  virtual void onBlankLine();
  // The end of the text came inside a bracket tag (the tag is dropped) or
  // inside its quoted value, which started on `line`.
  enum class ECutOff { kTag, kQuotedValue };
  virtual void onCutOff(ECutOff what, std::int32_t line);

  // Scanners.
  // After a line-head character (`head`, or 0 for none).
  virtual void parseLineCommand(char head);
  // After the opening bracket.
  virtual void parseBracketTag();
  virtual void parseText();
  // Passes tabs and CRs, spaces when `spaces`, line feeds when `newlines`,
  // and comments. True when anything was passed.
  virtual bool skipBlank(bool spaces, bool newlines);
  // Text up to one of `delimiters` (not consumed) or the end; the escape
  // character is dropped and the character after it taken literally.
  virtual std::string readUntil(std::string_view delimiters);
  // As readUntil, and the token also ends where skipBlank (no options)
  // passes something before a character (a tab, CR or comment).
  virtual std::string readToken(std::string_view delimiters);

  // Character classes.
  void setCommandChars(std::string_view characters);
  void setLineHeadChars(std::string_view characters);
  void addLineHeadChar(char character);
  void setBrackets(std::vector<std::pair<char, char>> brackets);
  void setLineCommentOpeners(std::vector<std::string> openers);
  void setBlockComments(std::vector<std::pair<std::string, std::string>> pairs);
  void setEscape(char escape);
  void setLineTagMode(bool on) { lineTagMode_ = on; }
  bool lineTagMode() const { return lineTagMode_; }

  // Cursor and position.
  bool atEnd() const { return cursor_ >= end_; }
  char current() const { return atEnd() ? '\0' : *cursor_; }
  bool atLineStart() const { return lineStart_ != 0; }
  const char* cursor() const { return cursor_; }
  // Consumes one byte with the line rules (nothing at the end).
  void advance();
  // Consumes the character at the cursor (a lead byte with its trail bytes,
  // cut short at the end) and returns its bytes.
  std::string_view takeCharacter();
  // Bytes of the character at the cursor.
  std::size_t characterSize() const;
  bool lookingAt(std::string_view text) const {
    if (static_cast<std::size_t>(end_ - cursor_) < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (cursor_[i] != text[i]) return false;
    return true;
  }

  // The whole scanning state, for parsing another text in place.
  struct CScanState {
    const char* start;
    const char* cursor;
    const char* end;
    std::int32_t line;
    std::int32_t lineStart;
  };
  CScanState scanState() const { return {start_, cursor_, end_, line_, lineStart_}; }
  void restoreScanState(const CScanState& state);
  // Switches to `text` (line-start counter 1), keeping the line number.
  void switchText(std::string_view text);

  char escape() const { return escape_; }
  char closingBracket(char opening) const;

  // The line that blocks and errors of the element being handled belong
  // to: the line set by setFixedLine while text is parsed in place; else the
  // line a line command stands on, even after its line feed was consumed;
  // otherwise the current line.
  std::int32_t currentLine() const {
    return fixedLine_ != 0 ? fixedLine_ : elementLine_ != 0 ? elementLine_ : line_;
  }
  // 0 ends it.
  void setFixedLine(std::int32_t line) { fixedLine_ = line; }
  std::int32_t fixedLine() const { return fixedLine_; }

 private:
  enum : std::uint8_t {
    kCommand = 1,     // single-character command
    kBracket = 2,     // opening bracket
    kLineHead = 4,    // line-head character
    kBlankStart = 8,  // tab, CR, or first byte of a comment opener
    kEscape = 16,
  };
  void refreshClasses();
  // Whether the character at the cursor may start something skipBlank
  // passes without options (a tab, CR or comment opener).
  bool mayStartBlank() const { return classes_[static_cast<unsigned char>(*cursor_)] & kBlankStart; }
  // Collects text up to a delimiter, as readUntil; with `tokens`, also up to
  // anything skipBlank passes, as readToken. A run written without escapes
  // or comments is returned as a view of the script text; otherwise the text
  // is built in `scratch` and the view is of it.
  std::string_view readText(std::string_view delimiters, bool tokens, std::string& scratch);
  // An empty string for building one text of the tag being read; it keeps
  // its address until the next tag.
  std::string& tagScratch();

  const char* start_ = nullptr;
  const char* cursor_ = nullptr;
  const char* end_ = nullptr;
  std::int32_t line_ = 1;
  std::int32_t lineStart_ = 1;
  int encoding_ = 0;

  std::string commandChars_;
  std::string lineHeadChars_;
  std::vector<std::pair<char, char>> brackets_;
  std::vector<std::string> lineCommentOpeners_;
  std::vector<std::pair<std::string, std::string>> blockComments_;
  bool lineTagMode_ = true;
  char escape_ = '\\';
  char closing_ = ']';  // closing bracket of the tag being read
  std::int32_t elementLine_ = 0;
  std::int32_t fixedLine_ = 0;
  // The parameters of the bracket tag being read, in written order, and the
  // texts built for it; kept between tags so that their room is reused.
  std::vector<TTagEntry> tagEntries_;
  std::deque<std::string> tagTexts_;
  std::size_t tagTextsUsed_ = 0;
  // The text of the run being read, when it cannot be a view of the script.
  std::string textBuffer_;

  // Per byte: the classes above, and the trail-byte count of a lead byte.
  std::array<std::uint8_t, 256> classes_{};
  std::array<std::uint8_t, 256> trailBytes_{};
  // Per byte: 0 when it stops a stretch of plain text, else the bytes of
  // the character it starts.
  std::array<std::uint8_t, 256> textStep_{};
  // Bits of the bytes that end a plain stretch in readText, before its
  // delimiters are added: line feed, escape, blank starts.
  std::uint64_t readStops_[4] = {};
};
