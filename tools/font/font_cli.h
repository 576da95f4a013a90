#pragma once
// The velmora-font command line: build an .rft file from a font file, or
// list one.

#include <ostream>
#include <string>
#include <vector>

inline constexpr int kFontToolDone = 0;
inline constexpr int kFontToolFailed = 1;
inline constexpr int kFontToolUsage = 2;

// Runs velmora-font with `arguments` (the program name left out). Results
// go to `out`, messages to `err`. Returns the exit status.
int runFontTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
