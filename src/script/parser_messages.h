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
// Structures that the end of the file left open, reported on the line
// where they opened.
inline constexpr const char* kIfWithoutEndIfMessage = "if に対応する /if が見つからないまま、ファイルが終わりました。";
inline constexpr const char* kLoopWithoutEndLoopMessage = "loop に対応する /loop が見つからないまま、ファイルが終わりました。";
inline constexpr const char* kLuaWithoutEndLuaMessage = "lua に対応する /lua が見つからないまま、ファイルが終わりました。";
inline constexpr const char* kUnclosedTagMessage = "タグが ] で閉じられないまま、ファイルが終わりました。";
inline constexpr const char* kUnclosedQuoteMessage = "\" で始まる値が閉じられないまま、ファイルが終わりました。";
// Around the directive's name: "未知のプリプロセッサ &name が見つかりました。無視されます。"
inline constexpr const char* kUnknownDirectiveMessageBefore = "未知のプリプロセッサ ";
inline constexpr const char* kUnknownDirectiveMessageAfter = " が見つかりました。無視されます。";
