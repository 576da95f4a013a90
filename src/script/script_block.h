#pragma once
// One parsed script command: its name, its parameters and the source line
// on which it ended. Text becomes a block named "print" with the parameter
// "data"; jumps made by the parser are named "\vgoto" and carry "\vindex".
//
// Texts are bytes in the game's encoding. The comma text is the form in which
// commands are handed to scripts and back (the var command's tag lists, the
// tag command); in a Shift_JIS game a comma that is the second byte of a
// double-byte character is never escaped nor split (the encoding argument;
// the other encodings never repeat an ASCII byte inside a character).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_parameters.h"
#include "storage/serializable.h"

using TScriptParameters = CScriptParameters;

// Names the parser gives the jumps it compiles ("\vgoto") and their target
// parameter ("\vindex"); a vertical tab keeps them out of reach of scripts.
inline constexpr std::string_view kGotoCommand = "\vgoto";
inline constexpr std::string_view kIndexParameter = "\vindex";

class CScriptBlock : public ISerializable {
 public:
  CScriptBlock() = default;
  CScriptBlock(std::string name, TScriptParameters parameters, std::int32_t line)
      : name_(std::move(name)), parameters_(std::move(parameters)), line_(line) {}

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // The source line on which the command ended; 0 for parser-made jumps.
  std::int32_t line() const { return line_; }
  void setLine(std::int32_t line) { line_ = line; }

  const TScriptParameters& parameters() const { return parameters_; }
  TScriptParameters& parameters() { return parameters_; }
  bool has(std::string_view key) const { return parameters_.find(key) != parameters_.end(); }
  // The value, or `fallback` when the parameter is absent.
  std::string get(std::string_view key, const std::string& fallback = std::string()) const;
  // The stored value, or nullptr when the parameter is absent.
  const std::string* find(std::string_view key) const;
  void set(const std::string& key, std::string value) { parameters_[key] = std::move(value); }

  // name, then ",key,value" for each parameter, every ',' of a value written
  // as "\,". Keys are written as they are.
  std::string commaText(int encoding = 0) const;

  // file(line): [name key="value" ...] suffix — the form of trace and error
  // lines.
  std::string traceText(const std::string& file, const std::string& suffix) const;

  // Tag 2 the line, tag 3 the name, tag 4 the parameters. Reading converts
  // blocks of the old layout (tag 1 present and 0: the name held the text)
  // into "print" blocks with that text as "data".
  void serialize(CTaggedArchive& archive) const override;
  void deserialize(CTaggedArchive& archive) override;

  bool operator==(const CScriptBlock& other) const {
    return name_ == other.name_ && parameters_ == other.parameters_ && line_ == other.line_;
  }

 private:
  std::string name_;
  TScriptParameters parameters_;
  std::int32_t line_ = 0;
};

// Splits a comma text into its fields: a '\' before a ',' makes the comma
// part of the field and is dropped; any other '\' stays; a Shift_JIS
// double-byte character is never split. The empty text is one empty field.
std::vector<std::string> splitCommaText(std::string_view text, int encoding = 0);

// The block a comma text describes: the first field is the name, then
// name/value pairs (a repeated name keeps its last value). False on success;
// true when the field count is even (a name without its value), and then
// `block` is left alone.
[[nodiscard]] bool blockFromCommaText(std::string_view text, std::int32_t line, CScriptBlock& block, int encoding = 0);
