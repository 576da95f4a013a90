#pragma once
// What the interpreter asks of the subsystems around it. Each subsystem's
// module installs one service (engine_module.h); until it does, the engine
// holds the do-nothing form below, which answers as a game without that
// subsystem would: text has always appeared, nothing plays, nothing is
// shown, nothing is saved. The var command's answers are part of each
// service, so a module cannot provide one and forget the other.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "script/command_declaration.h"
#include "script/var_info.h"

class CScriptBlock;

// Message layers, the backlog and the fonts (the text subsystem).
class ITextService {
 public:
  virtual ~ITextService() = default;
  // A line of text for the current message layer; answers whether the
  // tag is kept with the page as it stands.
  virtual Keep print(const CScriptBlock& /*block*/, bool /*replay*/) { return Keep::Nothing; }
  // Starts showing the text printed since the last start.
  virtual void startAppearance(bool /*skipping*/) {}
  // Every character is showing.
  virtual bool textAppeared() { return true; }
  // Every character is showing and every effect has ended.
  virtual bool textFinished() { return true; }
  // Finishes every appearance effect at once.
  virtual void completeAppearance() {}
  virtual void showClickGlyph() {}
  // The current message layer finishes its appearance effects and shows
  // (true) or hides itself with its show or hide effect list.
  virtual void playShowEffect(bool /*show*/) {}
  virtual void removeClickGlyph() {}
  // Entering and leaving the hidden mode (and the backlog).
  virtual void hideMessageLayers() {}
  virtual void showMessageLayers() {}
  // Whether the backlog key may open the backlog.
  virtual bool backlogAllowed() const { return false; }
  // Shows the newest page of the backlog, hiding the message layers;
  // false: nothing to show.
  virtual bool openBacklog() { return false; }
  // Puts the message layers back as they were before the backlog opened.
  virtual void closeBacklog() {}
  // Shows the page before (older) or after the one shown; true when there
  // is none after it (the reader scrolled past the newest page).
  virtual bool pageBacklog(bool /*older*/) { return true; }
  // The message layer text goes to ("" before any is chosen).
  virtual std::string currentMessageLayer() const { return ""; }
  // Whether the hide key may hide the message layers.
  virtual bool hideAllowed() const { return false; }

  // The var command's answers (see var_info.h for their meaning).
  virtual std::optional<std::pair<std::int32_t, std::int32_t>> messageLayerSize() { return std::nullopt; }
  virtual bool messagePage(const std::string& /*id*/, CVarPage& /*page*/) { return true; }
  virtual std::optional<std::int32_t> backlogSize() { return std::nullopt; }
  virtual bool backlogPage(std::int32_t /*page*/, CVarPage& /*out*/) { return true; }
  virtual std::optional<std::vector<CVarFontFace>> fontFaces() { return std::nullopt; }
};

// The layer tree, its renderer and the screen transitions.
class IDisplayService {
 public:
  virtual ~IDisplayService() = default;
  // Draws and shows a frame.
  virtual void render() {}
  // The window's client area changed size.
  virtual void resize() {}
  virtual bool usesSoftwareRenderer() const { return false; }
  // The layer's animations have ended; also true when there is no such
  // layer.
  virtual bool layerFinished(const std::string& /*layer*/) { return true; }
  virtual bool hasTransition() { return false; }
  // Cancels the current transition and shows its end.
  virtual void finishTransition() {}
  // Keeps the picture shown last over the screen and fades it out over ms
  // as the current transition (reset).
  virtual void freezePicture(int32_t /*ms*/) {}
  // Shows or hides the layer with this id; nothing when there is none.
  virtual void setLayerVisible(const std::string& /*id*/, bool /*visible*/) {}

  // The var command's answers.
  virtual std::optional<std::pair<std::int32_t, std::int32_t>> screenSize() { return std::nullopt; }
  virtual std::optional<bool> isFullScreen() { return std::nullopt; }
  virtual std::optional<std::vector<CVarLayerInfo>> layers() { return std::nullopt; }
};

// Music, effects and voice.
class ISoundService {
 public:
  virtual ~ISoundService() = default;
  virtual bool isPlaying(const std::string& /*sound*/) { return false; }
  // Keeps command with the playing sound: the effect with this id, or the
  // music without one. When that sound ends the sound module runs it as
  // the interpreter runs stored commands. An empty command removes the handler;
  // a sound that is not playing (every sound, here) is left alone.
  virtual void setFinishCommand(const std::optional<std::string>& /*id*/, const CScriptBlock& /*command*/) {}

  // The var command's answers.
  virtual std::optional<CVarSoundState> music() { return std::nullopt; }
  virtual std::optional<std::vector<CVarSoundState>> effects() { return std::nullopt; }
};

// The save files.
class ISaveService {
 public:
  virtual ~ISaveService() = default;
  // saveg.dat and system.dat; forced writes even when nothing changed.
  virtual void writeGlobals(bool /*forced*/) {}
  virtual void loadGlobals() {}
  // The click-wait autosave (autosave.dat without the backlog).
  virtual void writeAutosave() {}
};

// The embedded Lua.
class IScriptBridge {
 public:
  virtual ~IScriptBridge() = default;
  // Whether a tag filter is set: only then are commands handed to it.
  virtual bool hasTagFilter() const { return false; }
  // True when the filter consumed the command; a non-empty error is logged
  // and the command proceeds.
  virtual bool tagFilter(const CScriptBlock& /*block*/, std::string& /*error*/) { return false; }
  // Runs the code of a lua block of a script just loaded; true, with the
  // reason in `error`, when it failed.
  virtual bool runChunk(const std::string& /*code*/, std::string& /*error*/) { return false; }
  // The interpreter entered the click wait (state 1), or left it for
  // state 0.
  virtual void clickWaitEntered() {}
  virtual void clickWaitLeft() {}
  // A save slot is about to be written, or a save file was read: the
  // game's save and load handlers, told the file's name.
  virtual void saving(const std::string& /*file*/) {}
  virtual void loaded(const std::string& /*file*/) {}
};
