#pragma once
// What a subsystem's module sees of the interpreter: the game's encoding
// and frame clock, the variables, the state of play, commands queued to
// run next or replayed, engine events and handler calls, and the log with
// the place of the command being run. The engine core implements it; no
// module reaches further into the core. Main thread only.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "script/log_level.h"

class CScriptBlock;
class CTaggedArchive;
class CVelmoraVariables;

class IInterpreter {
 public:
  // Interpreter states; scripts see these numbers.
  enum State : int32_t {
    STATE_RUNNING = 0,
    STATE_CLICK_WAIT = 1,
    STATE_TRANSITION = 2,
    STATE_STOPPED = 3,
    STATE_WAIT = 4,
    STATE_HIDDEN = 5,
    STATE_BACKLOG = 6,
    STATE_MOVIE = 7,
    STATE_HTTP = 8,
    STATE_DIALOG_OPEN = 9,
    STATE_RESTORING = 12,
    STATE_QUITTING = 13,
  };

  // Engine events a script can attach a handler to, by index.
  enum Event : int {
    EVENT_AUTOMODE_IN = 0,
    EVENT_AUTOMODE_OUT = 1,
    EVENT_COMMANDSKIP_IN = 2,
    EVENT_COMMANDSKIP_OUT = 3,
    EVENT_CONTROLSKIP_IN = 4,
    EVENT_CONTROLSKIP_OUT = 5,
    EVENT_HIDE_IN = 6,
    EVENT_HIDE_OUT = 7,
    EVENT_BACKLOG_IN = 8,
    EVENT_BACKLOG_OUT = 9,
    EVENT_DIRECTION_CHANGE = 10,
    EVENT_COUNT = 11,
  };

  virtual ~IInterpreter() = default;

  // The game's character encoding (storage/encoding.h), fixed at start and
  // at each reset.
  virtual int encoding() const = 0;
  // The frame clock at the start of the current frame step, in ms.
  virtual uint32_t frameTime() const = 0;
  virtual CVelmoraVariables& variables() = 0;
  // The script-visible random source.
  virtual std::mt19937& random() = 0;

  // The state of play.
  virtual int32_t state() const = 0;
  virtual void setState(int32_t state) = 0;
  // Back to the state that was left for the current one.
  virtual void resume() = 0;
  virtual bool isSkipping() const = 0;
  // Whether a key of the input role (the key configuration's numbers: 0
  // advance, 1 the menu, ...) was pressed this frame.
  virtual bool isRoleTriggered(int32_t role) = 0;
  // Waits in state 4 until the frame after this one.
  virtual void waitForNextFrame() = 0;

  // Runs these commands, in order, before anything else queued and before
  // the next command of the file.
  virtual void runNext(std::vector<CScriptBlock> blocks) = 0;
  // The name of the command the interpreter will run next; empty at the
  // end of the file.
  virtual std::string nextCommandName() const = 0;
  // Runs a command through the dispatcher; replay: as a saved game
  // rebuilds its state (no trace, no filter, nothing recorded again).
  virtual void execute(const CScriptBlock& block, bool replay) = 0;
  // Runs a stored command (file, label, call, handler); 0 on success, 1
  // when it is empty or its target is missing.
  virtual int runEventCommand(const CScriptBlock& command) = 0;
  // The handler call of a layer event: run at the start of the next state
  // loop, or when the interpreter resumes from a transition or a transient
  // state. place ("file(line): ") names where the handler was attached.
  virtual void callHandler(const CScriptBlock& command, const std::string& place) = 0;
  // Runs the handler a script attached to an engine event.
  virtual int raiseEvent(Event event) = 0;

  // The position, as a script bridge (the embedded Lua) reads and moves it.
  struct CPosition {
    std::string file;
    int32_t index = 0;
  };
  // Appends a command to the queue run before the next command of the file.
  virtual void enqueue(CScriptBlock block) = 0;
  // Sets the state without the actions of leaving one state or entering
  // another.
  virtual void setStateOnly(int32_t state) = 0;
  // Where each call returns to, oldest first, then the current position.
  virtual std::vector<CPosition> scriptStack() const = 0;
  // Moves the current position to the file (loaded if need be) and the
  // index, each only when given; true when the file cannot be loaded (the
  // position is then left as it was).
  virtual bool moveTo(const std::string* file, const int32_t* index) = 0;
  // A command of a loaded script; null when the script is not loaded or
  // the index is out of its range.
  virtual const CScriptBlock* scriptBlock(const std::string& file, int32_t index) const = 0;

  // The whole state of the game as a save slot: every module's records in
  // the slot's order, the backlog with them or not.
  virtual void saveState(CTaggedArchive& archive, bool withBacklog) = 0;
  // Loads a slot written by saveState: a new game, the records read, then
  // every module rebuilds its part phase by phase, and the interpreter
  // resumes the state it was saved in.
  virtual void restoreState(CTaggedArchive& archive) = 0;
  // When the game saves itself: 0 never, 1 on leaving through the window,
  // 2 also at every click wait.
  virtual int32_t autosaveMode() const = 0;
  virtual void setAutosaveMode(int32_t mode) = 0;

  // The log. Text in the game encoding; written when debugging is on and
  // level is at most the debug level, indented by the call depth.
  virtual void log(int level, const std::string& text) = 0;
  // Whether a log is kept at all (debug mode on): costly notices ask first.
  virtual bool logging() const = 0;
  // The script file of the position.
  virtual const std::string& currentFile() const = 0;
  // The place of a script problem in the current file: "file(line): ".
  virtual std::string where(const CScriptBlock& block) const = 0;

  // Debugging: the debug mode (0 off, 1 console, 2 the in-memory log that
  // the debug channel carries, any other value traces only) and the
  // highest log level written.
  virtual int32_t debugMode() const = 0;
  virtual int32_t debugLevel() const = 0;
  virtual void setDebug(int32_t mode, int32_t level) = 0;
  // The log collected in debug mode 2; its reader empties it.
  virtual std::string& memoryLog() = 0;
  // Drops every parsed script, loads the files of the call stack and of the
  // position again, and tells the player so in a message box.
  virtual void reloadScriptsWithNotice() = 0;
  // The folder save files are written to (engine name; empty: the game
  // folder).
  virtual const std::string& saveFolder() const = 0;
};
