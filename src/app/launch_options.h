#pragma once
// The velmora command line as a Linux user types it:
//
//   velmora [OPTIONS] [GAME_DIR] [engine options]
//
// Long options ("--name") are Velmora's own. The first argument that names
// an existing folder is the game folder. Everything else ("/s", "-fsr",
// "/p 1234") is handed on as the engine's own command line, read the way
// the engine has always read it.

#include <cstdint>
#include <string>
#include <vector>

struct SnapshotRequest {
  uint64_t frame = 0;
  std::string path;
};

struct LaunchOptions {
  bool showHelp = false;
  bool showVersion = false;
  bool headless = false;
  bool fixedStep = false;      // virtual clock, one 60 Hz period a frame
  bool verbose = false;        // say what the runner does on stderr
  uint64_t frames = 0;         // quit after this many frames; 0: run on
  std::vector<SnapshotRequest> snapshots;
  std::string inputFile;       // timeline of input events
  std::string renderer;        // "gl", "software" or empty: the engine's choice
  std::string gameFolder;        // empty: the executable's folder
  std::string engineCommandLine; // the remaining arguments, joined
};

// Parses argv (without the program name). On a usage error returns true
// and sets error to a one-line message naming the offending argument.
[[nodiscard]] bool parseLaunchOptions(const std::vector<std::string>& arguments, LaunchOptions& options, std::string& error);

// The --help and --version texts.
std::string launchHelpText();
std::string launchVersionText();
