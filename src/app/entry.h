#pragma once
// The engine's entry: from a parsed command line to a running game and
// back to an exit status.

#include "app/launch_options.h"

// Exit statuses of the velmora command.
constexpr int kExitOk = 0;
constexpr int kExitStartupFailed = 1;
constexpr int kExitUsage = 2;

int runVelmora(const LaunchOptions& options);
