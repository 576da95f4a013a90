#pragma once
// How long ago the operating system started this process, exec and library
// loading included: what a user waits before the first picture.

#include <cstdint>

namespace platform {

// Milliseconds since the process started, to the kernel's tick (about
// 10 ms); -1 where the system does not say.
int64_t processAgeMilliseconds();

}  // namespace platform
