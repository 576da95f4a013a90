#include "video/video_declarations.h"

namespace {

using enum ParameterType;

// Without id a movie over the window, which a click may end when skip
// allows it; with id an animation layer, which loops unless loop is "0".
constexpr CParameterDeclaration kVideo[] = {
    {"id"},
    {"file"},
    {"skip", Integer, "0"},
    {"loop", Switch, "1"},
};

// An animation layer is kept with its layer; a movie is not kept at all.
constexpr CCommandDeclaration kVideoCommands[] = {
    {"video", kVideo, ReplayRecord::Layer},
};

}  // namespace

std::span<const CCommandDeclaration> videoCommands() { return kVideoCommands; }

const CCommandDeclaration& videoCommand(std::string_view name) { return declarationOf(kVideoCommands, name); }
