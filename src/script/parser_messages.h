#pragma once
// The parser's error messages, in UTF-8 (gameText converts them to the
// game's encoding). Authors' tools may match on them: keep them as they are.

inline constexpr const char* kLineTagWithoutSettingsMessage =
    "スクリプト内にラインタグを見つけましたが、タグ設定ファイルが見つからないため、無視されます。";
inline constexpr const char* kLineTagNotConfiguredMessage =
    "スクリプト内にラインタグを見つけましたが、タグ設定ファイルに該当のタグの設定が見つからないか、不足しているため、無視されます。";
inline constexpr const char* kElseIfWithoutIfMessage = "elseif に対応する if が見つかりません。";
inline constexpr const char* kElseIfAfterElseMessage = "else の次に elseif がきています。";
inline constexpr const char* kElseWithoutIfMessage = "else に対応する if が見つかりません。";
inline constexpr const char* kElseAfterElseMessage = "else の次に else がきています。";
inline constexpr const char* kEndIfWithoutIfMessage = "/if に対応する if が見つかりません。";
inline constexpr const char* kEndLoopWithoutLoopMessage = "/loop に対応する loop が見つかりません。";
inline constexpr const char* kScpSupportModeMessage = "&scpsupport modeパラメータが不正です。";
// Around the directive's name: "未知のプリプロセッサ &name が見つかりました。無視されます。"
inline constexpr const char* kUnknownDirectiveMessageBefore = "未知のプリプロセッサ ";
inline constexpr const char* kUnknownDirectiveMessageAfter = " が見つかりました。無視されます。";
