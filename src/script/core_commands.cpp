// The declarations of the engine's own commands: the interpreter's, the
// play modes', the host's, var and the engine events. CVelmora registers
// exactly these.

#include "script/command_declaration.h"
#include "script/script_block.h"

namespace {

using enum ParameterType;

// The command table refers to these arrays by name, so commands can share one: if, elseif and loop
// all use this one, and a change here reaches all three.
constexpr CParameterDeclaration kCondition[] = {{"estimate", Integer}};
constexpr CParameterDeclaration kTarget[] = {{"file"}, {"label"}};
constexpr CParameterDeclaration kFile[] = {{"file"}};
// Shared by tag, print and caption; a parameter meant for just one of them needs a separate array.
constexpr CParameterDeclaration kData[] = {{"data"}};
constexpr CParameterDeclaration kUrl[] = {{"url"}};
constexpr CParameterDeclaration kKeyConfig[] = {{"role", Integer, {}, true}, {"keys"}};
constexpr CParameterDeclaration kMouse[] = {{"left", Integer, {}, true}, {"top", Integer, {}, true}};
constexpr CParameterDeclaration kFileCommand[] = {{"command"}, {"src"}, {"dst"}, {"target"}};

// Every function's parameters; each function reads its own.
constexpr CParameterDeclaration kVar[] = {
    {"name"},        {"data"},           {"system"},        {"target"},         {"local", Switch},
    {"min", Integer}, {"max", Integer},  {"source"},        {"string"},         {"position", Integer},
    {"length", Integer}, {"delimiter", Text, ","}, {"escape", Text, "\\"}, {"from"}, {"to"},
    {"message"},     {"key"},            {"id"},            {"allfont", Switch}, {"page", Integer},
    {"style"},       {"file"},           {"save", Switch},  {"format", Text, "yyyy/MM/dd hh:mm:ss"},
    {"noexist"},     {"zerox", Switch},  {"caps", Switch},  {"monospace", Switch}, {"vertical", Switch},
};

// The numbers fall back to "0", so a bare wait has 0 for input, scenario and time, while se and
// video declare no fallback.
constexpr CParameterDeclaration kWait[] = {
    {"input", Integer, "0"}, {"se"}, {"video"}, {"scenario", Integer, "0"}, {"time", Integer, "0"},
};
constexpr CParameterDeclaration kExec[] = {{"command"}};
// A tag that gives only layer still has allow as "1". The two stop switches declare no fallback,
// so leaving them out is not the same as writing "0" or "1" in the tag.
constexpr CParameterDeclaration kAutoMode[] = {
    {"allow", Switch, "1"}, {"layer"}, {"stopbyclick", Switch}, {"stopbystop", Switch}, {"syncse"},
};
constexpr CParameterDeclaration kSkip[] = {{"allow", Switch, "1"}, {"unread", Switch}};
constexpr CParameterDeclaration kAlreadyRead[] = {{"mode", Switch, "1"}};
constexpr CParameterDeclaration kRclick[] = {{"allow", Switch, "1"}, {"file"}};

// A stored handler: a jump or call to file/label (a call unless call is
// "0"), or a command named by handler that receives the whole tag.
constexpr CParameterDeclaration kHandler[] = {{"file"}, {"label"}, {"call", Switch, "1"}, {"handler"}};
// The kHandler parameters with the key in front. setonpush stores the handler under this integer,
// so a key has one handler at a time, and delonpush must give the same number to remove it.
constexpr CParameterDeclaration kKeyHandler[] = {
    {"key", Integer}, {"file"}, {"label"}, {"call", Switch, "1"}, {"handler"},
};
constexpr CParameterDeclaration kKey[] = {{"key", Integer}};
// id has no fallback because its absence carries meaning: with an id the handler belongs to that
// effect, without one to the music.
constexpr CParameterDeclaration kSoundHandler[] = {
    {"id"}, {"file"}, {"label"}, {"call", Switch, "1"}, {"handler"},
};
constexpr CParameterDeclaration kSoundId[] = {{"id"}};

// Rows are filled by position, so a row that sets the fourth value must also write the third; this
// is what such rows put there.
constexpr ReplayRecord kNone = ReplayRecord::None;

// The names must match the registered ones. The event rows come in pairs because registration puts
// "seton" and "delon" before each event name: "hidein" there needs both setonhidein and
// delonhidein here. print is the one row that names ReplayRecord::Page.
constexpr CCommandDeclaration kCoreCommands[] = {
    // The parser's jump: its target is a control parameter.
    {kGotoCommand, {}},
    {"if", kCondition},
    {"elseif", kCondition},
    {"loop", kCondition},
    {"jump", kTarget},
    {"call", kTarget},
    {"return", {}},
    {"exit", {}},
    {"macroadd", kFile},
    {"macrodel", kFile},
    {"vibrate", {}, kNone, true},
    {"tag", kData},
    {"reset", {}},

    {"print", kData, ReplayRecord::Page},
    {"@", {}},
    {"stop", {}},
    {"wait", kWait},
    {"exec", kExec},
    {"automode", kAutoMode},
    {"skip", kSkip},
    {"alreadyread", kAlreadyRead},
    {"rclick", kRclick},

    {"caption", kData},
    {"statusbar", {}, kNone, true},
    {"direction", {}, kNone, true},
    {"openbrowser", kUrl},
    {"keyconfig", kKeyConfig},
    {"mouse", kMouse},
    {"file", kFileCommand},

    {"var", kVar},

    {"setonpush", kKeyHandler, kNone, true},
    {"delonpush", kKey},
    {"setonsoundfinish", kSoundHandler, kNone, true},
    {"delonsoundfinish", kSoundId},
    {"setonautomodein", kHandler, kNone, true},
    {"delonautomodein", {}},
    {"setonautomodeout", kHandler, kNone, true},
    {"delonautomodeout", {}},
    {"setoncommandskipin", kHandler, kNone, true},
    {"deloncommandskipin", {}},
    {"setoncommandskipout", kHandler, kNone, true},
    {"deloncommandskipout", {}},
    {"setoncontrolskipin", kHandler, kNone, true},
    {"deloncontrolskipin", {}},
    {"setoncontrolskipout", kHandler, kNone, true},
    {"deloncontrolskipout", {}},
    {"setonhidein", kHandler, kNone, true},
    {"delonhidein", {}},
    {"setonhideout", kHandler, kNone, true},
    {"delonhideout", {}},
    {"setonbacklogin", kHandler, kNone, true},
    {"delonbacklogin", {}},
    {"setonbacklogout", kHandler, kNone, true},
    {"delonbacklogout", {}},
    {"setondirchg", kHandler, kNone, true},
    {"delondirchg", {}},
};

}  // namespace

// The span views the constant table itself, which lives as long as the program, so a caller can
// keep it without copying the rows.
std::span<const CCommandDeclaration> coreCommandDeclarations() { return kCoreCommands; }

// Searches the core table alone; commands that modules declare in their own spans are not found
// through it.
const CCommandDeclaration& coreCommand(std::string_view name) { return declarationOf(kCoreCommands, name); }
