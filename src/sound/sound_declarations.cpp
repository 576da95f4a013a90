/*
 * Lists the sound commands as constant tables: the parameters with their types and defaults, and
 * the record in which a command is kept for replay. registerSoundCommands looks its declarations
 * up here by name, so a command has to be in kSoundCommands before a handler can be entered for
 * it. Commands with the same needs share one array, which makes splay and sfadein accept the same
 * input.
 */
#include "sound/sound_declarations.h"

namespace {

using enum ParameterType;

// gain and pan change only when present; music loops unless loop is "0".
constexpr CParameterDeclaration kMusic[] = {
    {"file"}, {"gain", Integer}, {"pan", Integer}, {"loop", Switch, "1"}, {"time", Integer, "0"},
};
// Without a time the default 0 stops the music at once, for sfadeout as well as for sstop.
constexpr CParameterDeclaration kFadeTime[] = {{"time", Integer, "0"}};
// Unlike in kMusic, gain has a default here, so sfade without one moves to gain 0.
constexpr CParameterDeclaration kMusicGain[] = {{"time", Integer, "0"}, {"gain", Integer, "0"}};
constexpr CParameterDeclaration kMusicPan[] = {{"time", Integer, "0"}, {"pan", Integer, "0"}};

// An effect plays once unless loop is on.
constexpr CParameterDeclaration kEffect[] = {
    {"id"},           {"skippable", Integer, "0"}, {"loop", Switch}, {"file"}, {"gain", Integer}, {"pan", Integer},
    {"time", Integer, "0"},
};
constexpr CParameterDeclaration kEffectStop[] = {{"id"}, {"time", Integer, "0"}};
constexpr CParameterDeclaration kEffectGain[] = {{"id"}, {"time", Integer, "0"}, {"gain", Integer, "0"}};
constexpr CParameterDeclaration kEffectPan[] = {{"id"}, {"time", Integer, "0"}, {"pan", Integer, "0"}};

constexpr ReplayRecord kMusicRecord = ReplayRecord::Music;
constexpr ReplayRecord kEffectRecord = ReplayRecord::Effect;

constexpr CCommandDeclaration kSoundCommands[] = {
    {"splay", kMusic, kMusicRecord},
    {"sfadein", kMusic, kMusicRecord},
    {"sxfade", kMusic, kMusicRecord},
    {"sfadeout", kFadeTime, kMusicRecord},
    {"sstop", kFadeTime, kMusicRecord},
    {"sfade", kMusicGain, kMusicRecord},
    {"span", kMusicPan, kMusicRecord},
    {"seplay", kEffect, kEffectRecord},
    {"sefadein", kEffect, kEffectRecord},
    {"sefadeout", kEffectStop, kEffectRecord},
    {"sestop", kEffectStop, kEffectRecord},
    {"sefade", kEffectGain, kEffectRecord},
    {"sepan", kEffectPan, kEffectRecord},
    // A voice is kept with the page's text, not as an effect.
    {"voice", kEffect, ReplayRecord::Page},
    {"/voice", {}, ReplayRecord::Page},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const CCommandDeclaration> soundCommands() { return kSoundCommands; }

const CCommandDeclaration& soundCommand(std::string_view name) { return declarationOf(kSoundCommands, name); }
