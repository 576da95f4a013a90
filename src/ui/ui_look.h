#pragma once
// The colours every widget of the engine's own is drawn in: 0xAARRGGBB
// for boxes, 0xRRGGBB for text.

#include <cstdint>

namespace ui_look {

constexpr std::uint32_t kFace = 0xFFF0F0F0;         // a box's client area
constexpr std::uint32_t kWindowFrame = 0xFF3C3C3C;  // around a box
constexpr std::uint32_t kCaption = 0xFF2B579A;
constexpr std::uint32_t kCaptionText = 0xFFFFFF;
constexpr std::uint32_t kButton = 0xFFE1E1E1;
constexpr std::uint32_t kButtonFrame = 0xFFADADAD;
constexpr std::uint32_t kFocus = 0xFF0078D7;  // the frame of what has the focus
constexpr std::uint32_t kField = 0xFFFFFFFF;
constexpr std::uint32_t kFieldFrame = 0xFF7A7A7A;
constexpr std::uint32_t kSelection = 0xFF0078D7;
constexpr std::uint32_t kCaret = 0xFF000000;
constexpr std::uint32_t kText = 0x000000;
constexpr std::uint32_t kSelectedText = 0xFFFFFF;
constexpr std::uint32_t kHint = 0x8C8C8C;

}  // namespace ui_look
