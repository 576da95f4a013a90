#pragma once
// A command as the engine declares it: its name, its parameters (type,
// what an absent one reads as, whether it must be there) and where its tag
// is kept for a saved game to run again. Plain data: each module lists its
// commands in one table, which the engine checks against the handlers the
// module registers, the handlers read their parameters through (CArguments)
// and the checker reads without building an engine.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CScriptBlock;

enum class ParameterType : std::uint8_t {
  Text,
  Integer,  // leading decimal digits; none read as 0
  Switch,   // off exactly when "0"
};

struct CParameterDeclaration {
  std::string_view name;
  ParameterType type = ParameterType::Text;
  // What an absent parameter reads as; empty: the empty text (0 and off
  // for numbers and switches).
  std::string_view fallback = {};
  bool required = false;
  // A password or the like: the command trace shows it masked.
  bool secret = false;
};

// Where a command's tag is kept for a saved game to run again. The module
// that owns a record keeps it by its own rule (CModuleHost::keepRecords):
// a command on a record may also change or forget what the record holds
// (lydel, rp, sstop, sefade).
enum class ReplayRecord : std::uint8_t {
  None,    // not kept
  Layer,   // with the layer it builds, changes or deletes
  Page,    // with the text of the current message layer's page
  Music,   // as the music playing
  Effect,  // as the effect playing under its id
};
inline constexpr std::size_t kReplayRecordCount = 5;

// What a declared command's handler answers of its tag: kept under its
// declaration's replay record, or not (the command did nothing, or it kept
// what stands for it itself). A handler that answers nothing keeps it.
enum class Keep : std::uint8_t { Tag, Nothing };

struct CCommandDeclaration {
  std::string_view name;
  std::span<const CParameterDeclaration> parameters;
  ReplayRecord replay = ReplayRecord::None;
  // Parameters beyond those declared are the command's own to pass on (a
  // stored handler's arguments, a computed name): none is unknown.
  bool openParameters = false;

  const CParameterDeclaration* parameter(std::string_view key) const {
    for (const CParameterDeclaration& declared : parameters) {
      if (declared.name == key) return &declared;
    }
    return nullptr;
  }
};

// A command's parameters read by their declaration: an absent parameter
// reads as its declared fallback.
class CArguments {
 public:
  CArguments(const CCommandDeclaration& declaration, const CScriptBlock& block)
      : declaration_(declaration), block_(block) {}

  bool has(std::string_view key) const;
  std::string text(std::string_view key) const;
  std::int32_t integer(std::string_view key) const;
  bool on(std::string_view key) const;
  // The command as written, for what is reported of it and what is kept.
  const CScriptBlock& block() const { return block_; }
  const CCommandDeclaration& declaration() const { return declaration_; }

 private:
  const CCommandDeclaration& declaration_;
  const CScriptBlock& block_;
};

// What the checker reports of one command against its declaration:
// parameters it does not know and required ones that are missing, one text
// each in the game encoding ("[lyc idd=\"bg\"] ..."); none when fine.
std::vector<std::string> parameterProblems(const CCommandDeclaration& declaration, const CScriptBlock& block);

// The engine's own commands (the interpreter's, the play modes', the host's,
// var and the engine events).
std::span<const CCommandDeclaration> coreCommandDeclarations();
const CCommandDeclaration& coreCommand(std::string_view name);

// The declaration of the command `name` in a module's table; a name the
// table lacks is a fault of the program and stops it.
const CCommandDeclaration& declarationOf(std::span<const CCommandDeclaration> table, std::string_view name);
