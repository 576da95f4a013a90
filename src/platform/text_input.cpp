/*
 * Connects edit fields to SDL's text input and clipboard, and feeds synthetic typing into the
 * event queue. An injected candidate list travels as a heap-allocated vector inside a registered
 * SDL event: injectCandidates allocates it, and takeCandidates frees it after filling the shared
 * input state, which candidateList and selectedCandidate then read.
 */
#include "platform/text_input.h"

#include <SDL.h>

#include <memory>

#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/key_table.h"
#include "platform/text_input_events.h"

namespace platform {
namespace {

Uint32 gCandidateEvent = 0;

// The number of characters of a UTF-8 text.
int utf8Characters(const std::string& utf8) {
  // Continuation bytes (10xxxxxx) are not counted: 0x61 0xE3 0x81 0x82 is four bytes but two
  // characters.
  int count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

}  // namespace

namespace detail {

Uint32 candidateEventType() { return gCandidateEvent; }

uintptr_t takeCandidates(const SDL_Event& event) {
  // Takes ownership from the event, so each event may be handed in only once.
  std::unique_ptr<std::vector<std::string>> list(static_cast<std::vector<std::string>*>(event.user.data1));
  CInputState& state = inputState();
  state.candidates.clear();
  if (list) {
    for (const std::string& utf8 : *list) {
      // A candidate the game cannot hold cannot be chosen either.
      std::string candidate = toGameEncoding(utf8);
      if (!candidate.empty()) state.candidates.push_back(std::move(candidate));
    }
  }
  const int selected = event.user.code;
  // An index outside the kept list becomes -1: with three candidates, 0 to 2 are accepted and 3 is
  // not.
  state.selectedCandidate = selected >= 0 && selected < static_cast<int>(state.candidates.size()) ? selected : -1;
  return state.candidates.empty() ? IMN_CLOSECANDIDATE : IMN_OPENCANDIDATE;
}

}  // namespace detail

void startTextInput(int x, int y, int width, int height) {
  SDL_Rect rect{x, y, width, height};
  SDL_SetTextInputRect(&rect);
  SDL_StartTextInput();
}

std::string clipboardText() {
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return {};
  std::string text = detail::toGameEncoding(utf8);
  // The text is SDL's allocation, so SDL_free must release it, after the conversion has read it.
  SDL_free(utf8);
  return text;
}

bool setClipboardText(const std::string& text) {
  return SDL_SetClipboardText(CCodePage::toUtf8(text, textEncoding()).c_str()) != 0;
}

std::vector<std::string> candidateList() { return detail::inputState().candidates; }

int selectedCandidate() { return detail::inputState().selectedCandidate; }

void injectTextUtf8(const std::string& utf8) { detail::pushTextUtf8(utf8); }

// The cursor goes after the last character, counted in characters rather than bytes.
void injectCompositionUtf8(const std::string& utf8) { detail::pushCompositionUtf8(utf8, utf8Characters(utf8)); }

void injectCandidates(const std::vector<std::string>& utf8, int selected) {
  if (!gCandidateEvent) {
    const Uint32 type = SDL_RegisterEvents(1);
    // SDL has no event numbers left; gCandidateEvent stays 0, so a later call tries again.
    if (type == static_cast<Uint32>(-1)) return;
    gCandidateEvent = type;
  }
  SDL_Event event{};
  event.type = gCandidateEvent;
  event.user.windowID = detail::mainWindowId();
  event.user.code = selected;
  event.user.data1 = new std::vector<std::string>(utf8);
  // Any answer but 1 means the event was filtered out or refused, so the list still belongs to
  // this function.
  if (SDL_PushEvent(&event) != 1) delete static_cast<std::vector<std::string>*>(event.user.data1);
}

}  // namespace platform
