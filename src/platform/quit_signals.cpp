/*
 * The handler only sets a flag, which takeQuitSignal reads and clears, so several signals between
 * two calls count as one.
 */
#include "platform/quit_signals.h"

#include <csignal>

namespace platform::detail {
namespace {

volatile std::sig_atomic_t gQuitSignal = 0;

void onQuitSignal(int) { gQuitSignal = 1; }

}  // namespace

void installQuitSignals() {
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  // Lets restartable system calls resume after the signal instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool takeQuitSignal() {
  if (!gQuitSignal) return false;
  gQuitSignal = 0;
  return true;
}

}  // namespace platform::detail
