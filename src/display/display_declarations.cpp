/*
 * Holds the tables that declare the display commands: for each command its name, its parameters
 * with their types, and how it is recorded for replay. Parameter lists used by several commands
 * are written once and shared, or joined at compile time into longer ones. The command table at
 * the end refers to these lists, and the two functions below it give out the whole table or the
 * entry for one name.
 */
#include "display/display_declarations.h"

#include <array>
#include <cstddef>

namespace {

using enum ParameterType;

// Shared by lydel, lydrag and the commands that remove a tween, an animation or a handler, so a
// parameter added here reaches them all.
constexpr CParameterDeclaration kId[] = {{"id"}};

constexpr CParameterDeclaration kLyc[] = {
    {"id"},   {"file"}, {"width", Integer}, {"height", Integer}, {"color"},
    {"mask"}, {"economize"},
};

// The display properties, in the order they are applied.
constexpr std::array<CParameterDeclaration, 13> kLayerProperties = {{
    {"left", Integer}, {"top", Integer}, {"alpha", Integer}, {"anchorx", Integer}, {"anchory", Integer},
    {"rotate", Integer}, {"xscale", Integer}, {"yscale", Integer}, {"reversex", Switch}, {"reversey", Switch},
    {"visible", Switch}, {"clip"}, {"layermode"},
}};

// Puts two lists end to end in a new array whose length the compiler works out, so a row added to
// a shared list needs no count changed here.
template <std::size_t First, std::size_t Second>
constexpr std::array<CParameterDeclaration, First + Second> join(const std::array<CParameterDeclaration, First>& first,
                                                                 const std::array<CParameterDeclaration, Second>& second) {
  std::array<CParameterDeclaration, First + Second> joined{};
  for (std::size_t at = 0; at < First; ++at) joined[at] = first[at];
  // Offset by First, so the second list follows the first and both keep their order.
  for (std::size_t at = 0; at < Second; ++at) joined[First + at] = second[at];
  return joined;
}

// 1 + 13 + 3 = 17 parameters: id at index 0, the shared properties at 1 to 13, and the three that
// only lyprop has at 14 to 16. Keeping the shared block whole keeps its order of application.
constexpr auto kLyprop = join(join(std::array<CParameterDeclaration, 1>{{{"id"}}}, kLayerProperties),
                              std::array<CParameterDeclaration, 3>{{
                                  {"clickablethreshold", Integer},
                                  {"draggable", Switch},
                                  {"intermediate_render", Switch},
                              }});
constexpr CParameterDeclaration kLyedit[] = {{"id"}, {"mode"}, {"color", Text, "0"}};

// A layer handler jumps to file/label (calls with call on), or runs the
// command named by handler with the whole tag.
constexpr CParameterDeclaration kLayerHandler[] = {
    {"id"}, {"file"}, {"label"}, {"call", Switch}, {"handler"}, {"penetration", Switch},
};
// Has the parameters of kLayerHandler, in another order, plus type and mode.
constexpr CParameterDeclaration kLyevent[] = {
    {"id"}, {"type"}, {"mode"}, {"penetration", Switch}, {"file"}, {"label"}, {"call", Switch}, {"handler"},
};

// time and msec, and likewise loop and repeat, are alternatives. The second of each pair carries
// no text of its own, unlike the first.
constexpr CParameterDeclaration kLytween[] = {
    {"id"},
    {"param"},
    {"from", Integer, "0"},
    {"to", Integer, "0"},
    {"time", Integer, "0"},
    {"msec", Integer},  // read when time is absent
    {"delay", Integer, "0"},
    {"ease", Text, "linear"},
    {"loop", Integer, "0"},
    {"repeat", Integer},  // read when loop is absent
    {"yoyo", Integer, "0"},
    {"delete", Switch},
    {"sync", Switch},
    {"file"},
    {"label"},
    {"call", Switch},
    {"handler"},
};
// Has no id, and unlike kLytween gives no row a third field, not even time or delay.
constexpr CParameterDeclaration kScetween[] = {
    {"mode"},          {"type"},          {"param"},         {"ease"},          {"diff", Integer},
    {"delay", Integer}, {"time", Integer}, {"msec", Integer}, {"randomdelay", Switch}, {"yoyo", Integer},
};

// 5 + 13 = 18 parameters. The shared properties start at index 5, so a property added to
// kLayerProperties appears both here and in lyprop.
constexpr auto kAnime = join(std::array<CParameterDeclaration, 5>{{
                                  {"id"},
                                  {"mode"},
                                  {"file"},
                                  {"mask"},
                                  {"time", Integer, "0"},
                              }},
                              kLayerProperties);

constexpr CParameterDeclaration kTrans[] = {
    {"type"}, {"time", Integer, "0"}, {"rule"}, {"vague", Integer, "0"}, {"input"},
};

constexpr CParameterDeclaration kSavess[] = {{"file"}, {"width", Integer}, {"height", Integer}};

constexpr ReplayRecord kLayer = ReplayRecord::Layer;

// The entries refer to the lists above, which as namespace constants last as long as the program.
// Rows without a record field, such as flip and trans, keep the declaration's default. The rows
// ending in true are exactly those whose lists hold file, label, call and handler; keep the two in
// step when adding a command.
constexpr CCommandDeclaration kDisplayCommands[] = {
    {"lyc", kLyc, kLayer},
    {"lydel", kId, kLayer},
    {"lyprop", kLyprop, kLayer},
    {"lyedit", kLyedit, kLayer},
    {"lydrag", kId},
    {"flip", {}},

    {"lytween", kLytween, kLayer, true},
    {"lytweendel", kId, kLayer},
    {"tweenset", {}},
    {"/tweenset", {}},
    {"scetween", kScetween},
    {"scein", {}, ReplayRecord::Page},
    {"sceout", {}, ReplayRecord::Page},

    {"anime", kAnime, kLayer},
    {"animedel", kId, kLayer},

    {"trans", kTrans},

    {"takess", {}},
    {"savess", kSavess},

    {"setonclick", kLayerHandler, kLayer, true},
    {"delonclick", kId, kLayer},
    {"setonrollover", kLayerHandler, kLayer, true},
    {"delonrollover", kId, kLayer},
    {"setonrollout", kLayerHandler, kLayer, true},
    {"delonrollout", kId, kLayer},
    {"setondragin", kLayerHandler, kLayer, true},
    {"delondragin", kId, kLayer},
    {"setondrag", kLayerHandler, kLayer, true},
    {"delondrag", kId, kLayer},
    {"setondragout", kLayerHandler, kLayer, true},
    {"delondragout", kId, kLayer},
    {"lyevent", kLyevent, kLayer, true},
};

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run.
std::span<const CCommandDeclaration> displayCommands() { return kDisplayCommands; }

// Searches the same table that displayCommands gives out, so both describe a command alike.
const CCommandDeclaration& displayCommand(std::string_view name) { return declarationOf(kDisplayCommands, name); }
