#pragma once
// What the var command needs from the engine: the variable store, the
// engine's random generator, the game's encoding, the log, the position of
// the running command, the game and save folders, and the subsystems that
// the information functions read (IVarEngineInfo).
//
// The engine core fills one CVarContext per command and calls runVarCommand
// (var_command.h). Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "script/script_block.h"
#include "script/var_info.h"

class CFileFactory;
class CVelmoraVariables;

// The engine's generator: a 32-bit Mersenne twister seeded with the current
// time in seconds (on the virtual clock with its reading, so that a
// fixed-step run repeats), drawn over 0 to 65535. The var command, the Lua method
// random and message layers without an id share one generator.
std::mt19937 makeEngineRandom();
int drawEngineRandom(std::mt19937& generator);

struct CVarContext {
  CVelmoraVariables& variables;
  std::mt19937& random;
  // Encoding code of game text (0 Shift_JIS, 1 EUC-JP, 2 UTF-8).
  int encoding = 0;
  // Receives finished log lines (level, text in the game's encoding);
  // filtering by level and indenting are the receiver's business.
  std::function<void(int, const std::string&)> log;
  // The running script file, for messages; the line comes from the block.
  std::string scriptFile;
  // Game folder (the current directory between commands) and save folder.
  std::string gameFolder;
  std::string saveFolder;
  // Makes the file objects through which game files are opened (the
  // pack-aware class in the engine); nullptr opens plain files.
  CFileFactory* files = nullptr;
  // nullptr: every subsystem absent.
  IVarEngineInfo* info = nullptr;
};
