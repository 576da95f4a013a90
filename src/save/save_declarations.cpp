#include "save/save_declarations.h"

namespace {

// No file: no slot is written, and the global files are still.
constexpr CParameterDeclaration kSave[] = {{"file"}};
// With a type, a transition shows the loaded game (every parameter goes
// to it).
constexpr CParameterDeclaration kLoad[] = {{"file"}, {"type"}};
// Absent or another value: unchanged.
constexpr CParameterDeclaration kAutosave[] = {{"allow"}};

constexpr CCommandDeclaration kSaveCommands[] = {
    {"save", kSave},
    {"load", kLoad, ReplayRecord::None, true},
    {"autosave", kAutosave},
};

}  // namespace

std::span<const CCommandDeclaration> saveCommands() { return kSaveCommands; }

const CCommandDeclaration& saveCommand(std::string_view name) { return declarationOf(kSaveCommands, name); }
