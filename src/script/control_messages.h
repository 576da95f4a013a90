#pragma once
// Messages about control commands that both the interpreter and the script
// checker write, in UTF-8 (gameText converts them to the game's encoding).

// Follows "[jump file=\"...\" label=\"...\"] " when a jump or call target
// does not exist.
inline constexpr const char* kLocationNotFoundMessage = "指定された場所は見つかりません。";
inline constexpr const char* kCallTooDeepMessage = "呼び出しの入れ子が深すぎます。";
// Follows "[name] " when a command is neither a command of the engine nor
// a macro of the game.
inline constexpr const char* kUnknownCommandMessage = "未知のタグ、または未定義のマクロです。";
// A command whose memory could not be allocated: it is skipped.
inline constexpr const char* kOutOfMemoryMessage = "メモリが足りないため、このタグは実行されませんでした。";
inline constexpr const char* kFrameWorkOutOfMemoryMessage = "メモリが足りないため、このフレームの処理の一部が行われませんでした。";
