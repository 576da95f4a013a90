#include "net/net_declarations.h"

namespace {

// Headers (header_keyN, header_valueN) and form fields (keyN, valueN,
// fileN) are numbered: the commands take parameters beyond these.
constexpr CParameterDeclaration kRequest[] = {{"url"},          {"filename"}, {"varname_code"}, {"varname_data"},
                                              {"file"},         {"label"},    {"call"},         {"handler"}};
constexpr CParameterDeclaration kUnison[] = {
    {"server"}, {"appname"}, {"id"}, {"pass", ParameterType::Text, {}, false, true}, {"file"}};
// Absent: unchanged.
constexpr CParameterDeclaration kDebug[] = {{"mode", ParameterType::Integer}, {"level", ParameterType::Integer}};
constexpr CParameterDeclaration kDebugPrint[] = {{"level", ParameterType::Integer}, {"data"}};

constexpr CCommandDeclaration kNetCommands[] = {
    {"httpget", kRequest, ReplayRecord::None, true},
    {"httppost", kRequest, ReplayRecord::None, true},
    {"unison", kUnison},
    {"debug", kDebug},
    {"debugprint", kDebugPrint},
    {"debugreload", {}},
};

}  // namespace

std::span<const CCommandDeclaration> netCommands() { return kNetCommands; }

const CCommandDeclaration& netCommand(std::string_view name) { return declarationOf(kNetCommands, name); }
