#pragma once
// Messages of the sound commands (UTF-8; gameText converts them).

// A sound file that cannot be found or decoded.
inline constexpr const char* kSoundFileProblemMessage = "指定されたファイルは見つからないか、非対応形式です。";
// An introduction ("_a") whose loop part ("_b") is missing or of another format.
inline constexpr const char* kSoundLoopPartMessage =
    "ループ部分（_b）のファイルが見つからないか、形式が異なります。一度だけ再生します。";

// A sound refused because the sounds already playing hold as much buffer
// memory as they may (said once).
inline constexpr const char* kSoundBudgetMessage =
    "再生中の音のバッファが上限に達しているため、この音は再生しません（以後は表示しません）。";

// The commands whose `file` names a sound.
inline constexpr const char* kSoundFileCommands[] = {"splay", "sfadein", "sxfade", "seplay", "sefadein", "voice"};
