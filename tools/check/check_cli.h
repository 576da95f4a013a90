#pragma once
// The velmora-check command line.

#include <ostream>
#include <string>
#include <vector>

// Exit statuses.
inline constexpr int kCheckToolClean = 0;
inline constexpr int kCheckToolFound = 1;  // at least one problem reported
inline constexpr int kCheckToolUsage = 2;  // bad arguments, or no game folder

// Runs velmora-check with `arguments` (the program name left out): problems
// go to `out` as "file(line): message" lines in UTF-8, other messages to
// `err`. Returns the exit status. The current directory, the pack path and
// the platform's text encoding are restored before returning.
int runCheckTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
