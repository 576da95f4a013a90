#pragma once
// What parsing one script file gives: its blocks, its labels and the
// problems found on the way.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "script/script_block.h"
#include "storage/script_place.h"

// Label name → index of the block the label stands before.
using TLabelMap = std::map<std::string, std::int32_t>;

// A syntax problem. Texts are in the game's encoding.
struct CScriptError {
  std::string file;  // the script's name as it was opened; may be empty
  std::int32_t line = 0;
  std::string message;

  // file(line): message, the form of the log line.
  std::string text() const { return scriptPlace(file, line) + message; }
};

struct CParsedScript {
  std::vector<CScriptBlock> blocks;
  TLabelMap labels;
  std::vector<CScriptError> errors;
};
