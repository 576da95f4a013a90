/*
 * Checks when the guard replaces the session bus address and that it undoes this. Each case builds
 * an environment from temporary folders and scoped variables, constructs the guard inside an inner
 * block and reads the address there, then reads it again after the block. The guard becomes active
 * only if there is no address, no bus entry in the runtime folder and no runnable launcher on
 * PATH.
 */
#include "platform/session_bus.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace {

struct BusCase {
  const char* what;
  bool addressSet;
  bool runtimeBus;
  bool launcher;
  bool guardActive;
};

class NoSessionBusGuard : public ::testing::TestWithParam<BusCase> {};

TEST_P(NoSessionBusGuard, NamesAFailingAddressOnlyWhereNoBusCanBeFound) {
  const BusCase& c = GetParam();
  TempFolder runtime, bin;
  // An empty plain file is enough here: the case expects the guard to stay inactive although
  // nothing listens on it.
  if (c.runtimeBus) runtime.write("bus", "");
  if (c.launcher) {
    const auto launcher = bin.write("dbus-launch", "#!/bin/sh\n");
    chmod(launcher.c_str(), 0755);
  }
  // A file of that name that cannot run is no launcher.
  else bin.write("dbus-launch", "");
  const ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", c.addressSet ? "unix:path=/run/user/1/bus" : nullptr);
  // Both variables point at the test's own folders, so a bus or launcher on the host cannot change
  // the result.
  const ScopedVariable runtimeDir("XDG_RUNTIME_DIR", runtime.str().c_str());
  const ScopedVariable path("PATH", bin.str().c_str());
  {
    // The inner block ends the guard's life before the address is read again below.
    const platform::detail::CNoSessionBusGuard guard;
    EXPECT_EQ(guard.active(), c.guardActive) << c.what;
    const char* during = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (c.guardActive) {
      ASSERT_NE(during, nullptr);
      EXPECT_STREQ(during, "disabled:");
    } else if (c.addressSet) {
      EXPECT_STREQ(during, "unix:path=/run/user/1/bus") << "a given address is never replaced";
    } else {
      EXPECT_EQ(during, nullptr);
    }
  }
  const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (c.addressSet) EXPECT_STREQ(after, "unix:path=/run/user/1/bus");
  else EXPECT_EQ(after, nullptr) << "the environment is put back for child processes";
}

INSTANTIATE_TEST_SUITE_P(Environments, NoSessionBusGuard,
                         ::testing::Values(BusCase{"nothing to find or start", false, false, false, true},
                                           BusCase{"address given", true, false, false, false},
                                           BusCase{"socket in the runtime folder", false, true, false, false},
                                           BusCase{"launcher on PATH", false, false, true, false}));

}  // namespace
