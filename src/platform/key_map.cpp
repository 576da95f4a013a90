/*
 * Translates between SDL scancodes and virtual-key codes. The forward lookup first asks SDL which
 * character the current layout gives a typing key, then falls back on the key's US position. The
 * reverse lookup checks the side-specific modifiers and then runs the forward lookup over the
 * scancodes, so its answer follows the layout too. The result 0 means no code in both directions.
 */
#include "platform/key_map.h"

#include <SDL.h>

#include <array>
#include <utility>

#include "platform/input.h"

namespace platform {
namespace {

// Keys whose code does not depend on the keyboard layout. Letter, digit and
// punctuation keys appear here with their US-layout codes, used when the
// layout gives them no character of their own (a non-Latin layout).
constexpr std::pair<SDL_Scancode, int> kFixedKeys[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},  // the same key on ISO boards
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    // Japanese keyboards: Ro, Katakana/Hiragana, Yen, Henkan, Muhenkan.
    {SDL_SCANCODE_INTERNATIONAL1, VK_OEM_102},
    {SDL_SCANCODE_INTERNATIONAL2, VK_KANA},
    {SDL_SCANCODE_INTERNATIONAL3, VK_OEM_5},
    {SDL_SCANCODE_INTERNATIONAL4, VK_CONVERT},
    {SDL_SCANCODE_INTERNATIONAL5, VK_NONCONVERT},
};

// These six scancodes also stand in kFixedKeys with their either-side codes. The side codes are
// kept apart because a forward lookup returns a single code, and for modifiers that is the
// either-side one.
constexpr std::pair<SDL_Scancode, int> kSideKeys[] = {
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT}, {SDL_SCANCODE_RSHIFT, VK_RSHIFT}, {SDL_SCANCODE_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL}, {SDL_SCANCODE_LALT, VK_LMENU},   {SDL_SCANCODE_RALT, VK_RMENU},
};

// Keys that type a character, whose code follows the layout.
bool isTypingKey(int scancode) {
  // SDL numbers the letters, then 1 to 9, then 0 without a gap, so one range covers them all;
  // Enter, Escape, Backspace, Tab and Space lie between 0 and minus and stay out.
  return (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_0) ||
         (scancode >= SDL_SCANCODE_MINUS && scancode <= SDL_SCANCODE_SLASH) || scancode == SDL_SCANCODE_NONUSBACKSLASH;
}

// The code of the key that types `character` in the layout: letters and
// digits are their own codes, punctuation the OEM code of that character.
int virtualKeyFromCharacter(SDL_Keycode character) {
  // SDL reports letter keys by their lowercase character, while the codes are the capitals: 'a'
  // (97) becomes 65.
  if (character >= 'a' && character <= 'z') return static_cast<int>(character - 'a' + 'A');
  if (character >= '0' && character <= '9') return static_cast<int>(character);
  switch (character) {
    case ';': return VK_OEM_1;
    case '=': return VK_OEM_PLUS;
    case ',': return VK_OEM_COMMA;
    case '-': return VK_OEM_MINUS;
    case '.': return VK_OEM_PERIOD;
    case '/': return VK_OEM_2;
    case '`': return VK_OEM_3;
    case '[': return VK_OEM_4;
    case '\\': return VK_OEM_5;
    case ']': return VK_OEM_6;
    case '\'': return VK_OEM_7;
    // Any other character, such as an accented or non-Latin letter, gives 0, which sends the
    // caller to the key's position.
    default: return 0;
  }
}

// Ignores the layout: contiguous scancode runs are computed by offset, and the remaining keys are
// searched for in kFixedKeys.
int positionalVirtualKey(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  // SDL places 0 after 9, whereas the character '0' comes before '1', so it cannot share the
  // offset above.
  if (scancode == SDL_SCANCODE_0) return '0';
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return VK_F1 + (scancode - SDL_SCANCODE_F1);
  // F13 to F24 are a separate run of scancodes but continue the codes of F12: F13 gives 0x70 + 12
  // = 0x7C and F24 gives 0x87.
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) return VK_F1 + 12 + (scancode - SDL_SCANCODE_F13);
  for (const auto& [key, code] : kFixedKeys)
    if (key == scancode) return code;
  return 0;
}

}  // namespace

int virtualKeyFromScancode(int scancode) {
  // Rejects values outside SDL's scancode range before they are cast to the enum and handed to
  // SDL.
  if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return 0;
  // If the key in the US Q position types 'a', the result is 65 and not 81. If the key in the 1
  // position types '&', the character lookup gives 0 and the position supplies 49.
  if (isTypingKey(scancode))
    if (int code = virtualKeyFromCharacter(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)))) return code;
  return positionalVirtualKey(scancode);
}

namespace detail {

int sideVirtualKeyFromScancode(int scancode) {
  for (const auto& [key, code] : kSideKeys)
    if (key == scancode) return code;
  return 0;
}

int scancodeForVirtualKey(int virtualKey) {
  // Without this check 0 would match the first scancode that has no code, since the forward lookup
  // returns 0 for it.
  if (virtualKey <= 0) return 0;
  // The side codes must be looked up here, because virtualKeyFromScancode never returns them.
  for (const auto& [key, code] : kSideKeys)
    if (code == virtualKey) return key;
  // The lowest matching scancode wins. SDL numbers the main Enter before the keypad's and each
  // left modifier before its right one, which is what picks those keys.
  for (int scancode = SDL_SCANCODE_A; scancode < SDL_NUM_SCANCODES; ++scancode)
    if (virtualKeyFromScancode(scancode) == virtualKey) return scancode;
  return 0;
}

}  // namespace detail
}  // namespace platform
