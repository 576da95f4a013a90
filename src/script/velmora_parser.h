#pragma once
// The engine's script parser: turns one script file into blocks (text
// becomes "print" blocks), labels and error texts. It compiles if / elseif /
// else / /if and loop / /loop into "\vgoto" jumps and "\vindex" false
// targets, captures [lua] ... [/lua] code into the lua block's "script",
// expands line tags through tag.ini and applies the directives &linetag,
// &scpsupport and &autoinsert.
//
// Use: construct, begin(text, encoding), parse(), then takeResult(). One
// parser per file. Error messages are converted with gameText, so they are
// in the encoding the platform layer holds names in (the game's).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/parsed_script.h"
#include "script/script_parser.h"

class CIni;

class CVelmoraParser : public CScriptParser {
 public:
  // Reads tag.ini (see tag_settings.h).
  CVelmoraParser();
  // Uses `tagSettings` (nullptr: the game has no tag.ini).
  explicit CVelmoraParser(std::shared_ptr<const CIni> tagSettings);

  void begin(std::string_view text, int encoding) override;
  // As begin, and the blocks keep views of `text` rather than copies of its
  // parts: the parsed script holds the text alive.
  void begin(std::shared_ptr<const std::string> text, int encoding);

  // The name errors are reported under.
  void setFileName(std::string name) { fileName_ = std::move(name); }

  const std::vector<CScriptBlock>& blocks() const { return result_.blocks; }
  const TLabelMap& labels() const { return result_.labels; }
  const std::vector<CScriptError>& errors() const { return result_.errors; }
  // Hands over blocks, labels and errors; the parser is spent.
  // Structures still open at the end of the text are reported first.
  CParsedScript takeResult();

 protected:
  void onCommandChar(char command) override;
  void onLineCommand(char head, const std::string& name, const std::vector<std::string>& arguments) override;
  void onTag(std::string_view name, std::span<const TTagEntry> entries) override;
  void onLineStart() override;
  void onText(std::string_view text, std::string_view source) override;
  void onLineEnd(std::string_view last) override;
  void onBlankLine() override;
  void onCutOff(ECutOff what, std::int32_t line) override;

 private:
  void configure();
  void addError(const std::string& message) { addError(currentLine(), message); }
  void addError(std::int32_t line, const std::string& message);
  // Adds a block whose texts go to the store; `entries` in written order.
  void append(std::string_view name, std::span<const TTagEntry> entries, std::int32_t line);
  void appendJump(std::int32_t target);
  void setFalseTarget(std::int32_t block, std::int32_t target);
  // Parses `text` at the cursor's place, unless an insertion is being
  // parsed already.
  void parseInPlace(const std::string& text);

  // Control structures (parser_control.cpp).
  void onIf(std::span<const TTagEntry> entries);
  void onElseIf(std::span<const TTagEntry> entries);
  void onElse();
  void onEndIf();
  void onLoop(std::span<const TTagEntry> entries);
  void onEndLoop();
  void captureLua(std::span<const TTagEntry> entries);
  // An error for every if and loop left open, on the line it opened.
  void reportOpenStructures();

  // Directives (parser_directives.cpp).
  void onDirective(const std::string& name, const TScriptParameters& parameters);
  void onLineTagDirective(const TScriptParameters& parameters);
  void onScpSupportDirective(const TScriptParameters& parameters);
  void onAutoInsertDirective(const TScriptParameters& parameters);

  std::string fileName_;
  CParsedScript result_;
  // Holds the texts of the blocks made; they share it.
  std::unique_ptr<CScriptStore, CScriptStore::CRelease> store_{CScriptStore::create()};
  std::shared_ptr<const CIni> tagSettings_;

  // Insertion texts (&autoinsert) and the line-end table (&scpsupport):
  // script text parsed in place at those points.
  std::string blankLineInsertion_;
  std::string lineHeadInsertion_;
  std::string lineEndInsertion_;
  std::map<std::string, std::string, std::less<>> lineEndTable_;
  bool inInsertion_ = false;

  // Open if structures: the block whose false target is still open (the if
  // or the last elseif; -1 after an else), and each one's jumps to its end.
  std::vector<std::int32_t> ifStack_;
  std::vector<std::vector<std::int32_t>> jumpLists_;
  std::vector<std::int32_t> ifLines_;
  std::vector<std::int32_t> loopStack_;
};
