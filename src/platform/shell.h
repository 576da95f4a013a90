#pragma once
// Handing things to the desktop.

#include <string>

namespace platform {

// Asks the desktop to open a URL or file (xdg-open), without a shell: the
// text is one argument and can never become a command. Does not wait and
// reports nothing; the child is reaped later.
void openUrl(const std::string& url);

}  // namespace platform
