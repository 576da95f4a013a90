#pragma once
// SDL asks for the desktop session bus once, when its first subsystem
// starts. With no bus address in the environment, no bus socket in the
// user's runtime folder and no `dbus-launch` on PATH, that question can only
// end in "no bus", but it is answered by forking a launcher that is not
// there. This guard names an address that fails at once for the time of the
// subsystem start, and puts the environment back afterwards; wherever a bus
// could be found or started it changes nothing.

#include "platform/environment_guard.h"

namespace platform::detail {

class CNoSessionBusGuard : public CEnvironmentGuard {
 public:
  CNoSessionBusGuard();
};

// Whether a session bus could be reached or launched with this environment.
bool sessionBusPossible();

}  // namespace platform::detail
