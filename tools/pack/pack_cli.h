#pragma once
// The velmora-pack command line: create, patch, list and extract.

#include <ostream>
#include <string>
#include <vector>

// Exit statuses.
inline constexpr int kPackToolDone = 0;
inline constexpr int kPackToolFailed = 1;
inline constexpr int kPackToolUsage = 2;

// Runs velmora-pack with `arguments` (the program name left out). Results go
// to `out`, messages to `err`, one line each. Returns the exit status.
int runPackTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
