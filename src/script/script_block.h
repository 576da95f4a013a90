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
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_parameters.h"
#include "script/script_store.h"
#include "storage/serializable.h"

using TScriptParameters = CScriptParameters;

// Names the parser gives the jumps it compiles ("\vgoto") and their target
// parameter ("\vindex"); a vertical tab keeps them out of reach of scripts.
inline constexpr std::string_view kGotoCommand = "\vgoto";
inline constexpr std::string_view kIndexParameter = "\vindex";
// Whether a command or parameter name is one of the parser's own.
inline bool isControlName(std::string_view name) { return !name.empty() && name[0] == '\v'; }

class CScriptBlock : public ISerializable {
 public:
  CScriptBlock() = default;
  CScriptBlock(std::string name, TScriptParameters parameters, std::int32_t line);
  // A block whose texts stay in a store (what the parser makes); the block
  // holds the store.
  CScriptBlock(const CStoredBlock& stored, std::int32_t line) : texts_(&stored), line_(line) {
    stored.name->store->retain();
  }
  CScriptBlock(const CScriptBlock& other);
  CScriptBlock& operator=(const CScriptBlock& other);
  CScriptBlock(CScriptBlock&& other) noexcept;
  CScriptBlock& operator=(CScriptBlock&& other) noexcept;
  ~CScriptBlock() override;

  const std::string& name() const;
  void setName(std::string name) { own().name = std::move(name); }

  // The source line on which the command ended; 0 for parser-made jumps.
  std::int32_t line() const { return line_; }
  void setLine(std::int32_t line) { line_ = line; }

  // The parameters as strings. A block that still reads its texts from the
  // parse's store copies them out on the first call.
  const TScriptParameters& parameters() const { return own().parameters; }
  TScriptParameters& parameters() { return own().parameters; }
  bool has(std::string_view key) const;
  // The value, or `fallback` when the parameter is absent.
  std::string get(std::string_view key, const std::string& fallback = std::string()) const;
  // The stored value, or nullptr when the parameter is absent.
  const std::string* find(std::string_view key) const;
  void set(const std::string& key, std::string value) { own().parameters[key] = std::move(value); }

  // Views of the parameters in key order, wherever the block keeps them.
  std::vector<TTagEntry> parameterViews() const;

  // The parameters kept in the parse's store; empty once the block holds its
  // own strings.
  std::span<const CStoredParameter> storedParameters() const {
    return stored() ? stored()->parameters() : std::span<const CStoredParameter>();
  }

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

  bool operator==(const CScriptBlock& other) const;

 private:
  // The name and parameters as strings, once they have been asked for as
  // such or changed.
  struct COwnedTexts {
    std::string name;
    TScriptParameters parameters;
    // The store the block read from before: held so that a name handed out
    // then stays valid while the block lives.
    CScriptStore* formerStore = nullptr;
  };
  // The owned texts, made from the stored ones on first use.
  COwnedTexts& own() const;
  // Calls visit(key, value) with views of every parameter in key order.
  template <typename F>
  void forEachParameter(F&& visit) const;
  // A view of the value of `key`, if the block has it.
  std::optional<std::string_view> valueOf(std::string_view key) const;

  const CStoredBlock* stored() const { return owns_ ? nullptr : static_cast<const CStoredBlock*>(texts_); }
  COwnedTexts* owned() const { return owns_ ? static_cast<COwnedTexts*>(const_cast<void*>(texts_)) : nullptr; }
  // Lets go of the texts; the block is then empty.
  void drop() const;

  // The texts: a CStoredBlock in a store the block holds, or (owns_) a
  // COwnedTexts it owns; none in an empty block. Kept small: a parsed script
  // holds hundreds of thousands of blocks.
  mutable const void* texts_ = nullptr;
  std::int32_t line_ = 0;
  mutable bool owns_ = false;
};

// Parameters as strings from views of them; a repeated key keeps its last
// value.
TScriptParameters toParameters(std::span<const TTagEntry> entries);

// Splits a comma text into its fields: a '\' before a ',' makes the comma
// part of the field and is dropped; any other '\' stays; a Shift_JIS
// double-byte character is never split. The empty text is one empty field.
std::vector<std::string> splitCommaText(std::string_view text, int encoding = 0);

// The block a comma text describes: the first field is the name, then
// name/value pairs (a repeated name keeps its last value). False on success;
// true when the field count is even (a name without its value), and then
// `block` is left alone.
[[nodiscard]] bool blockFromCommaText(std::string_view text, std::int32_t line, CScriptBlock& block, int encoding = 0);
