#pragma once
// The interpreter's questions to and requests of the subsystems around it
// (message layers, display, sound, save data, Lua). Each subsystem fills
// its entries when it is linked in; an empty entry answers as a game
// without that subsystem would: text has always appeared, nothing plays,
// nothing is shown.

#include <cstdint>
#include <functional>
#include <string>

class CScriptBlock;

struct CEngineHooks {
  // Message text (the message layers).
  std::function<void(const CScriptBlock& block, bool replay)> print;
  std::function<void(bool skipping)> startAppearance;  // the text printed since the last start
  std::function<bool()> textAppeared;                  // every character is showing
  std::function<bool()> textFinished;                  // and every effect has ended
  std::function<void()> completeAppearance;            // finish all effects at once
  std::function<void()> showClickGlyph;
  std::function<void()> removeClickGlyph;
  std::function<void()> hideMessageLayers;             // entering the hidden mode
  std::function<void()> showMessageLayers;             // leaving it
  std::function<bool()> openBacklog;                   // false: nothing to show
  std::function<void()> closeBacklog;
  std::function<bool()> backlogScrolledPastNewest;

  // Display.
  std::function<void(uint32_t time)> displayUpdate;
  std::function<void()> render;
  std::function<bool(const std::string& layer)> layerFinished;  // also true when there is no such layer
  std::function<void()> finishTransition;                      // cancel and complete the current one
  std::function<bool()> hasTransition;

  // Sound.
  std::function<void()> soundUpdate;
  std::function<bool(const std::string& sound)> soundPlaying;

  // Save data: the global files (saveg.dat, system.dat), and the automatic
  // slot.
  std::function<void(bool forced)> writeGlobals;
  std::function<void()> loadGlobals;
  std::function<void()> writeAutosave;
  std::function<void()> onQuit;

  // Lua: true when the filter consumed the command; a non-empty error is
  // logged and the command proceeds.
  std::function<bool(CScriptBlock& block, std::string& error)> tagFilter;
  std::function<void(std::string& error)> frameHandler;
};
