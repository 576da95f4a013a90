/*
 * Turns a message in the game encoding into UTF-8 and shows it in an SDL box, or writes it to the
 * console when no box can be seen or SDL fails to show one. Either way the answer is IDOK, so
 * callers need no failure path.
 */
#include "platform/ui.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/code_page.h"
#include "platform/files.h"

namespace platform {
namespace {

bool gHeadless = false;

// A box can be seen and answered only with a display and a person.
bool canShowBoxes() {
  if (gHeadless) return false;
  // Only presence counts: a variable set to an empty string still counts as set, here and on the
  // next line.
  if (std::getenv("CI") || std::getenv("VELMORA_NO_MESSAGE_BOXES")) return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

void setHeadless(bool headless) { gHeadless = headless; }
bool isHeadless() { return gHeadless; }

int messageBox(const std::string& text, const std::string& caption, unsigned type) {
  const int encoding = textEncoding();
  const std::string utf8Text = CCodePage::toUtf8(text, encoding);
  const std::string utf8Caption = CCodePage::toUtf8(caption, encoding);
  if (canShowBoxes()) {
    const Uint32 flags = (type & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, utf8Caption.c_str(), utf8Text.c_str(), nullptr) == 0) return IDOK;
  }
  // With no caption the separator is dropped too, and a text that already ends its line gets no
  // second newline.
  std::string line = utf8Caption.empty() ? utf8Text : utf8Caption + ": " + utf8Text;
  if (line.empty() || line.back() != '\n') line += '\n';
  consoleWrite(line);
  return IDOK;
}

}  // namespace platform
