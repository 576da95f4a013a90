#include "lua/lua_declarations.h"

namespace {

// The code of a lua block, taken when its script is loaded.
constexpr CParameterDeclaration kLua[] = {{"script"}};
// Every parameter reaches the function, function included.
constexpr CParameterDeclaration kCallLua[] = {{"function", ParameterType::Text, {}, true}};
constexpr CParameterDeclaration kCallNative[] = {
    {"module", ParameterType::Text, {}, true},
    {"method", ParameterType::Text, {}, true},
    {"param"},
    {"result"},
};

constexpr CCommandDeclaration kLuaCommands[] = {
    {"lua", kLua},
    {"calllua", kCallLua, ReplayRecord::None, true},
    {"callnative", kCallNative},
};

}  // namespace

std::span<const CCommandDeclaration> luaCommands() { return kLuaCommands; }

const CCommandDeclaration& luaCommand(std::string_view name) { return declarationOf(kLuaCommands, name); }
