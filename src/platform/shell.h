#pragma once
// Handing things to the desktop. Main thread only.

#include <string>

namespace platform {

// Asks the desktop to open a URL or file (xdg-open), without a shell: the
// text (game encoding, passed on in UTF-8) is one argument and can never
// become a command. Does not wait and reports nothing; the opener is
// reaped later, by the next openUrl or pump(), never by waiting.
void openUrl(const std::string& url);

// The program openUrl runs, looked up in PATH (empty: xdg-open again).
// For tests and for builds that hand URLs to something else.
void setUrlOpener(const std::string& program);

// Openers started and still running (those that ended are reaped first).
int pendingUrlOpeners();

}  // namespace platform
