// velmora: runs a game folder.

#include <cstdio>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/launch_options.h"
#include "display/engine_display.h"
#include "render/png_writer.h"
#include "script/velmora.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  LaunchOptions options;
  std::string error;
  if (parseLaunchOptions(arguments, options, error)) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    return kExitUsage;
  }
  if (options.showHelp) {
    std::fputs(launchHelpText().c_str(), stdout);
    return kExitOk;
  }
  if (options.showVersion) {
    std::fputs(launchVersionText().c_str(), stdout);
    return kExitOk;
  }
  EngineParts parts;
  parts.engineFactory = [](CMainWindow& window) -> std::unique_ptr<IEngineCore> {
    auto engine = std::make_unique<CVelmora>(&window);
    if (attachDisplaySystem(*engine, window)) return nullptr;
    return engine;
  };
  parts.snapshotWriter = [](const std::string& path, const uint32_t* pixels, int width, int height, int pitch) {
    return writePng(path, pixels, width, height, pitch, false);
  };
  return runVelmora(options, parts);
}
