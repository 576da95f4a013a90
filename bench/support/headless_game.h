#pragma once
// Runs a game folder on the real clock for a number of frames, as the
// velmora command would, and returns to the current directory; and the
// process CPU time, for the idle benchmarks.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/engine_builder.h"
#include "app/entry.h"

// headless: no window; renderer: "gl", "software" or empty (the engine's
// choice).
inline void runGameFrames(const std::filesystem::path& game, uint64_t frames, bool headless,
                          const std::string& renderer = {}) {
  const auto start = std::filesystem::current_path();
  LaunchOptions options;
  options.headless = headless;
  options.frames = frames;
  options.renderer = renderer;
  options.gameFolder = game.string();
  runVelmora(options, engineParts());
  std::filesystem::current_path(start);
}

inline void runHeadlessFrames(const std::filesystem::path& game, uint64_t frames) {
  runGameFrames(game, frames, true);
}

inline double processCpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }
