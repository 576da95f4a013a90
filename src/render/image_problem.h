#pragma once
// Why the last picture that failed to load was refused, when a loader can
// say more than "failed" (a picture too large, a header the data cannot
// back). Loaders set it; whoever reports the failure takes it. Main thread
// only.

#include <string>

void setImageProblem(std::string why);
// The reason set since the last call, empty when none; clears it.
std::string takeImageProblem();
