#pragma once
// What the var command's information functions read from the engine's
// other subsystems: layers, message pages, sounds, fonts, the screen.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "script/script_block.h"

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
