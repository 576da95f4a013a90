/*
 * Looks for a session bus in three steps and stops at the first success: an address in the
 * environment, a socket in the runtime folder, then a launcher in the folders of PATH. The guard's
 * constructor overrides the address only when all three fail.
 */
#include "platform/session_bus.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace platform::detail {
namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

bool nonEmpty(const char* value) { return value && *value; }

bool launcherOnPath() {
  const char* path = std::getenv("PATH");
  if (!nonEmpty(path)) return false;
  std::string_view rest(path);
  while (true) {
    const size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    // An empty entry in PATH means the current folder: the middle one of "/bin::/usr/bin" is
    // tested as "./dbus-launch".
    if (folder.empty()) folder = ".";
    if (access((folder + "/dbus-launch").c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

bool sessionBusPossible() {
  if (nonEmpty(std::getenv(kAddressVariable))) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); nonEmpty(runtime)) {
    if (access((std::string(runtime) + "/bus").c_str(), F_OK) == 0) return true;
  }
  return launcherOnPath();
}

// An address of a transport nobody implements: refused without a syscall.
CNoSessionBusGuard::CNoSessionBusGuard()
    : CEnvironmentGuard(kAddressVariable, sessionBusPossible() ? std::string() : "disabled:") {}

}  // namespace platform::detail
