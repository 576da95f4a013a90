#pragma once
// The X input method reads the locale's Compose table (half a megabyte of
// text for UTF-8 locales) each time a program connects, unless the user has
// a folder where libX11 may keep the parsed table. For the time the display
// connection starts, this guard names such a folder in the user's cache
// (made when missing) so that every start after the first maps the table
// instead of parsing it. It changes nothing where the user chose a folder,
// where libX11's default folder exists, or for the superuser (libX11 keeps
// no table for it); the environment is put back afterwards.

#include <string>

#include "platform/environment_guard.h"

namespace platform::detail {

// The folder to name, or empty for none. `superuser` says whether the
// process runs as root. Makes the folder when it is missing.
std::string composeCacheFolder(bool superuser);

class CComposeCacheGuard : public CEnvironmentGuard {
 public:
  CComposeCacheGuard();
};

}  // namespace platform::detail
