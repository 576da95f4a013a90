// velmora: runs a game folder.

#include <cstdio>
#include <string>
#include <vector>

#include "app/engine_builder.h"
#include "app/entry.h"
#include "app/launch_options.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  LaunchOptions options;
  std::string error;
  // parseLaunchOptions returns true on failure and leaves the reason in error; the program then
  // ends before any engine part is made.
  if (parseLaunchOptions(arguments, options, error)) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    return kExitUsage;
  }
  // Tested before the version, so a command line asking for both prints only the help.
  if (options.showHelp) {
    std::fputs(launchHelpText().c_str(), stdout);
    return kExitOk;
  }
  if (options.showVersion) {
    std::fputs(launchVersionText().c_str(), stdout);
    return kExitOk;
  }
  return runVelmora(options, engineParts());
}
