#pragma once
// Message boxes.
//
// Texts are in the game encoding. A message box blocks until it is closed
// and answers the identifier of the button pressed (IDOK = 1). When the
// process runs headless, under test, or with no display, the text goes to
// standard error in UTF-8 and the answer is IDOK at once: a box nobody can
// see must never hang the engine.

#include <string>

namespace platform {

constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr int IDOK = 1;

int messageBox(const std::string& text, const std::string& caption, unsigned type);

// Headless runs never show anything on screen.
void setHeadless(bool headless);
bool isHeadless();

}  // namespace platform
