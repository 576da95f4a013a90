#pragma once
// Text input for the engine's own edit fields: where the input method
// puts its candidate window, the clipboard, and the input method's list
// of candidates. Typed characters and compositions arrive as window
// messages (messages.h). Main thread only.
//
// Texts are in the game encoding unless a name says UTF-8.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// wParam of WM_IME_NOTIFY.
constexpr uintptr_t IMN_CLOSECANDIDATE = 4;
constexpr uintptr_t IMN_OPENCANDIDATE = 5;

// An edit field takes the keyboard: the input method may compose, and
// places its candidate window under the rectangle (client pixels of the
// main window). Calling it again moves the rectangle. Text input stays on
// afterwards, as it is from the start: typing where no field is open
// reaches no one.
void startTextInput(int x, int y, int width, int height);

// The clipboard's text; empty when it holds none or none the game encoding
// can hold.
std::string clipboardText();
// True when the clipboard could not take the text.
bool setClipboardText(const std::string& text);

// The input method's candidates as of the last pump(), and which of them
// is selected (-1 with none). The pump posts WM_IME_NOTIFY with
// IMN_OPENCANDIDATE when the list is shown or changes and with
// IMN_CLOSECANDIDATE when it goes. The system's input methods do not tell
// their candidates here, so the list stays empty for them; automated
// play-throughs give one with injectCandidates.
std::vector<std::string> candidateList();
int selectedCandidate();

// Synthetic typing for automated play-throughs, as the keyboard and the
// input method deliver it, in UTF-8: characters the game encoding cannot
// hold are refused on the way, as typed ones are.
void injectTextUtf8(const std::string& utf8);
// A composition in progress; empty ends it.
void injectCompositionUtf8(const std::string& utf8);
// The candidate list with one entry selected; an empty list closes it.
void injectCandidates(const std::vector<std::string>& utf8, int selected);

}  // namespace platform
