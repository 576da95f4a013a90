#include "text/text_declarations.h"

#include <array>
#include <cstddef>

namespace {

using enum ParameterType;

// The fields of a text style, each changed only when present. The four
// flags read as numbers (on when not 0), the colours as hexadecimal text.
constexpr std::array<CParameterDeclaration, 33> kStyleFields = {{
    {"left", Integer},          {"top", Integer},          {"width", Integer},        {"height", Integer},
    {"entireanchorx", Integer}, {"entireanchory", Integer}, {"anchorcenter", Integer}, {"entirealpha", Integer},
    {"entirexscale", Integer},  {"entireyscale", Integer}, {"entirerotate", Integer}, {"layermode"},
    {"visible", Integer},       {"alpha", Integer},        {"xscale", Integer},       {"yscale", Integer},
    {"rotate", Integer},        {"face"},                  {"rubyface"},              {"size", Integer},
    {"rubysize", Integer},      {"spacetop", Integer},     {"spacemiddle", Integer},  {"spacebottom", Integer},
    {"kerning", Integer},       {"rubykerning", Integer},  {"color"},                 {"shadowcolor"},
    {"outlinecolor"},           {"align"},                 {"style"},                 {"vertical", Integer},
    {"hung", Integer},
}};

constexpr std::array<CParameterDeclaration, 35> fontParameters() {
  std::array<CParameterDeclaration, 35> parameters{};
  for (std::size_t at = 0; at < kStyleFields.size(); ++at) parameters[at] = kStyleFields[at];
  // "0" replaces the top of the style stack instead of pushing.
  parameters[kStyleFields.size()] = {"stack"};
  // Not "0": the change is left out when a kept page is shown again.
  parameters.back() = {"exclude_backlog"};
  return parameters;
}
constexpr auto kFont = fontParameters();

constexpr CParameterDeclaration kRuby[] = {{"text"}};
constexpr CParameterDeclaration kProhibit[] = {{"head"}, {"foot"}};
constexpr CParameterDeclaration kIndent[] = {{"pair"}, {"nest", Switch}, {"range", Integer, "0"}};
constexpr CParameterDeclaration kNewPage[] = {{"backlog"}};
constexpr CParameterDeclaration kGlyph[] = {
    {"layer"},  {"left", Integer},  {"top", Integer},    {"rplayer"},
    {"rpleft", Integer}, {"rptop", Integer}, {"homing", Switch},
};
// stack: pushed unless "0"; layered: absent, "0" or other.
constexpr CParameterDeclaration kChgmsg[] = {{"stack"}, {"id"}, {"layered"}};
constexpr CParameterDeclaration kHide[] = {{"allow", Switch, "1"}, {"window"}};

constexpr ReplayRecord kPage = ReplayRecord::Page;

// A link's target: a jump unless call is given (and not "0"), or a handler
// tag with arguments of its own.
constexpr CParameterDeclaration kLink[] = {{"file"}, {"label"}, {"call"}, {"handler"}};
constexpr CParameterDeclaration kBacklog[] = {{"allow", Switch, "1"}, {"includefont"}, {"messagelayer"},
                                              {"layer"},  {"hide"},   {"clear", Switch}};
constexpr CParameterDeclaration kWriteBacklog[] = {{"mode", Switch}};
constexpr CParameterDeclaration kBacklogLayer[] = {
    {"id"},
    {"write"},
    {"includefont"},
    {"bind"},
    {"clear"},
    {"get_page_size"},
    {"get_displayed_page_min"},
    {"get_displayed_page_max"},
    {"get_scroll_max"},
    {"page", Integer},
    {"get_page_annotation"},
    {"get_page_offset"},
    {"set_margin_top", Integer},
    {"set_margin_middle", Integer},
    {"set_margin_bottom", Integer},
};

constexpr CCommandDeclaration kTextCommands[] = {
    {"font", kFont, kPage},
    {"/font", {}, kPage},
    {"fontinit", {}, kPage},
    {"fontdefault", kStyleFields},
    {"rt", {}, kPage},
    {"rp", kNewPage, kPage},
    {"ruby", kRuby, kPage},
    {"/ruby", {}, kPage},
    {"prohibit", kProhibit, kPage},
    {"indent", kIndent, kPage},
    {"glyph", kGlyph},
    {"chgmsg", kChgmsg},
    {"/chgmsg", {}},
    {"hide", kHide},
    {"link", kLink, kPage, true},
    {"/link", {}, kPage},
    {"linkreset", {}},
    {"linkenable", {}},
    {"linkdisable", {}},
    {"backlog", kBacklog},
    {"writebacklog", kWriteBacklog},
    {"backloglayer", kBacklogLayer},
};

}  // namespace

// The table has static storage, so a caller may keep the span.
std::span<const CCommandDeclaration> textCommands() { return kTextCommands; }

const CCommandDeclaration& textCommand(std::string_view name) { return declarationOf(kTextCommands, name); }
