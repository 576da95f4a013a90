#pragma once
// Texts the layer commands write to the engine log (UTF-8 source text; the
// engine converts them to the game's encoding).

inline constexpr const char* kLayerFileNotFoundMessage = "指定されたファイルは見つからないか、非対応形式です。";
inline constexpr const char* kLayerNotFoundMessage = "指定されたレイヤーが見つかりません。";
inline constexpr const char* kLayerNoSurfaceMessage = "このレイヤーにはサーフェイスがありません。";
inline constexpr const char* kLayerNoPixelAccessMessage = "このレイヤーはピクセル操作できません。";
inline constexpr const char* kAnimationNotFoundMessage = "指定されたアニメーションが見つかりません。";
inline constexpr const char* kRuleNotLoadedMessage = "エクスターナルトランジション用のルール画像が読み込めません。";
inline constexpr const char* kRuleNotGreyMessage =
    "エクスターナルトランジション用のルール画像のフォーマットがグレースケールではありません。";
// A frame that ran out of memory while it was drawn or shown.
inline constexpr const char* kFrameOutOfMemoryMessage = "メモリが足りないため、この画面は描画されませんでした。";
// savess with a width or height below 1.
inline constexpr const char* kScreenshotParameterMessage = "不正なパラメータです。";
// savess at a size no picture can have; the reason follows.
inline constexpr const char* kScreenshotSizeMessage = "この大きさのスクリーンショットは作れません: ";
// GL could not start; the software renderer draws. The reason follows.
inline constexpr const char* kGlFailedMessage = "GL を使えないため、ソフトウェアで描画します: ";
