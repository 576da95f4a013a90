#pragma once
// Runs a game folder headless on the real clock for a number of frames,
// as the velmora command would, and returns to the current directory.

#include <cstdint>
#include <filesystem>

#include "app/engine_builder.h"
#include "app/entry.h"

inline void runHeadlessFrames(const std::filesystem::path& game, uint64_t frames) {
  const auto start = std::filesystem::current_path();
  LaunchOptions options;
  options.headless = true;
  options.frames = frames;
  options.gameFolder = game.string();
  runVelmora(options, engineParts());
  std::filesystem::current_path(start);
}
