#pragma once
// The pump's side of text_input.h: the event that carries a synthetic
// candidate list, turned into the input state and WM_IME_NOTIFY, and the
// pieces the pump, input.cpp and text_input.cpp share.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::detail {

// 0 until the first candidate list was injected.
Uint32 candidateEventType();
// Takes the list out of the event into the input state; the wParam of the
// WM_IME_NOTIFY to post.
uintptr_t takeCandidates(const SDL_Event& event);
// Queues UTF-8 text as typed-text events.
void pushTextUtf8(const std::string& utf8);
// Queues a composition (UTF-8) with the cursor after `cursor` characters.
void pushCompositionUtf8(const std::string& utf8, int cursor);
// The main window's SDL id (0 without a window), for the events queued.
Uint32 mainWindowId();
// UTF-8 from SDL in the game encoding.
std::string toGameEncoding(std::string_view utf8);

}  // namespace platform::detail
