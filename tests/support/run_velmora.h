#pragma once
// Runs the velmora executable headless on a game folder and collects what
// it printed: for tests that drive the whole engine.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_folder.h"

struct VelmoraRun {
  int status = -1;
  std::string out;
  std::string err;

  bool logged(const std::string& text) const { return err.find(text) != std::string::npos; }
  size_t count(const std::string& text) const {
    size_t n = 0;
    for (size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1)) ++n;
    return n;
  }
};

inline std::string slurpFile(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// PROGRAM ARGUMENTS (the engine, or a copy of it), with message boxes on
// stderr and save data in a folder of its own that goes with the run (a
// program that sets VELMORA_SAVE_FOLDER itself chooses another).
inline VelmoraRun runProgram(const std::string& program, const std::string& arguments) {
  TempFolder outputs;
  const std::string out = outputs.str() + "/out", err = outputs.str() + "/err";
  const std::string command = "VELMORA_NO_MESSAGE_BOXES=1 VELMORA_SAVE_FOLDER=" + outputs.str() + "/saves " + program +
                              " " + arguments + " >" + out + " 2>" + err;
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurpFile(out), slurpFile(err)};
}

// velmora ARGUMENTS.
inline VelmoraRun runVelmora(const std::string& arguments) {
  return runProgram(std::string(VELMORA_BINARY_DIR) + "/bin/velmora", arguments);
}

// A game run headless on the fixed-step clock for at most `frames` frames,
// with the input timeline `input` (may be empty).
inline VelmoraRun playGame(const TempFolder& game, int frames, const std::string& input = "") {
  std::string arguments = "--headless --fixed-step --frames " + std::to_string(frames) + " ";
  if (!input.empty()) {
    game.write("input.txt", input);
    arguments += "--input " + game.str() + "/input.txt ";
  }
  return runVelmora(arguments + game.str());
}
