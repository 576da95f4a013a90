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

class CFileFactory;
class CVelmoraVariables;

// The engine's generator: a 32-bit Mersenne twister seeded with the current
// time in seconds, drawn over 0 to 65535. The var command, the Lua method
// random and message layers without an id share one generator.
std::mt19937 makeEngineRandom();
int drawEngineRandom(std::mt19937& generator);

// The commands of one page of a message layer or of the backlog, as the text
// replay record holds them: the font styles in force when the page began (as
// style strings) and the commands recorded on the page, in order.
struct CVarPage {
  std::vector<std::string> fontStyles;
  std::vector<CScriptBlock> commands;
};

// One layer that has an id. Scales are 16.16 fixed point; `rotate` whole
// degrees; `layermode` the compositing mode code.
struct CVarLayerInfo {
  std::string id;
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  std::int32_t alpha = 255;
  std::int32_t xscale = 0x10000, yscale = 0x10000;
  std::int32_t rotate = 0, layermode = 0;
  bool visible = true;
};

// The music channel or one effect; gain and pan in thousandths.
struct CVarSoundState {
  std::string id;  // empty for the music channel
  bool playing = false;
  std::int32_t gain = 1000, pan = 0;
};

// One installed font face as the system enumerates it.
struct CVarFontFace {
  std::string name;  // in the game's encoding; vertical faces begin with '@'
  bool trueType = false;
  bool shiftJisCharset = false;
  bool fixedPitch = false;
};

// The subsystems that the information functions read. Each answer is
// std::nullopt (or true for the page look-ups: failed) while the subsystem
// is not there; the var command then stores nothing. This base class is
// that state: every subsystem absent.
class IVarEngineInfo {
 public:
  virtual ~IVarEngineInfo() = default;
  // The configured game screen, width and height in pixels.
  virtual std::optional<std::pair<std::int32_t, std::int32_t>> screenSize() { return std::nullopt; }
  virtual std::optional<bool> isFullScreen() { return std::nullopt; }
  // Width and height of the current message layer.
  virtual std::optional<std::pair<std::int32_t, std::int32_t>> messageLayerSize() { return std::nullopt; }
  // The current page of message layer `id`; true when the replay record has
  // no entry for it.
  virtual bool messagePage(const std::string& /*id*/, CVarPage& /*page*/) { return true; }
  virtual std::optional<std::int32_t> backlogSize() { return std::nullopt; }
  // Backlog page `page` (0 ≤ page < backlogSize()); true when there is none.
  virtual bool backlogPage(std::int32_t /*page*/, CVarPage& /*page*/) { return true; }
  // Every layer that has an id, in any order.
  virtual std::optional<std::vector<CVarLayerInfo>> layers() { return std::nullopt; }
  virtual std::optional<CVarSoundState> music() { return std::nullopt; }
  // Every effect sound, in any order.
  virtual std::optional<std::vector<CVarSoundState>> effects() { return std::nullopt; }
  // The installed font faces in enumeration order.
  virtual std::optional<std::vector<CVarFontFace>> fontFaces() { return std::nullopt; }
};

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
