#include "ui/ui_declarations.h"

namespace {

// varname present: OK and Cancel; textfield present: a text input.
constexpr CParameterDeclaration kDialog[] = {
    {"message"}, {"title"}, {"varname"}, {"textfield"}, {"textfieldsize", ParameterType::Integer},
};
// type "field": an edit field at the rectangle; otherwise the current
// message layer shows the input.
constexpr CParameterDeclaration kIme[] = {
    {"type"},
    {"left", ParameterType::Integer},
    {"top", ParameterType::Integer},
    {"width", ParameterType::Integer},
    {"height", ParameterType::Integer},
    {"default"},
    {"varname"},
};
// width or height present chooses the axis; their values are not read.
constexpr CParameterDeclaration kSlider[] = {
    {"id"},
    {"x", ParameterType::Integer},
    {"y", ParameterType::Integer},
    {"width"},
    {"height"},
    {"background_path"},
    {"controller_path"},
    {"var_min", ParameterType::Integer},
    {"var_max", ParameterType::Integer},
    {"var_name"},
};
constexpr CParameterDeclaration kUidel[] = {{"id"}};

constexpr CCommandDeclaration kUiCommands[] = {
    {"dialog", kDialog},
    {"ime", kIme},
    {"slider", kSlider},
    {"uidel", kUidel},
};

}  // namespace

std::span<const CCommandDeclaration> uiCommands() { return kUiCommands; }

const CCommandDeclaration& uiCommand(std::string_view name) { return declarationOf(kUiCommands, name); }
