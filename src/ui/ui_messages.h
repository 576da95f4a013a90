#pragma once
// Messages of the widget commands (UTF-8; gameText converts them).

// A slider whose parameters are missing or wrong, or whose images do not load.
inline constexpr const char* kSliderParameterMessage = "パラメータが不足しているか、間違っています。";
// A dialog command while a dialog is open: the open one stays.
inline constexpr const char* kDialogOpenMessage = "ダイアログはすでに開いています。";
// An ime command without a message layer to show the input in.
inline constexpr const char* kNoMessageLayerMessage = "入力を表示するメッセージレイヤーがありません。";
