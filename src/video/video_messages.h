#pragma once
// Messages of the video command (UTF-8; gameText converts them).

inline constexpr const char* kVideoFileNotFoundMessage = "指定されたファイルは見つかりません。";
inline constexpr const char* kVideoFileUnsupportedMessage = "指定されたファイルは非対応形式です。";
// A movie whose file ends well before the length it declares.
inline constexpr const char* kVideoFileCutShortMessage = "動画ファイルが途中で終わっています。";
