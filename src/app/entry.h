#pragma once
// The engine's entry: from a parsed command line to a running game and
// back to an exit status.

#include "app/headless_runner.h"
#include "app/launch_options.h"
#include "app/main_window.h"

// Exit statuses of the velmora command.
constexpr int kExitOk = 0;
constexpr int kExitStartupFailed = 1;
constexpr int kExitUsage = 2;

// What the executable plugs in from the subsystems above the host.
struct EngineParts {
  CMainWindow::TEngineFactory engineFactory;  // the engine core (required)
  CHeadlessRunner::TSnapshotWriter snapshotWriter;
};

int runVelmora(const LaunchOptions& options, const EngineParts& parts);
