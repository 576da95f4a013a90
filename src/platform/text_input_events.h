#pragma once
// The pump's side of text_input.h: the event that carries a synthetic
// candidate list, turned into the input state and WM_IME_NOTIFY.

#include <SDL.h>

#include <cstdint>
#include <string>

namespace platform::detail {

// 0 until the first candidate list was injected.
Uint32 candidateEventType();
// Takes the list out of the event into the input state; the wParam of the
// WM_IME_NOTIFY to post.
uintptr_t takeCandidates(const SDL_Event& event);
// Queues UTF-8 text as typed-text events.
void pushTextUtf8(const std::string& utf8);

}  // namespace platform::detail
