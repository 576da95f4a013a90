#pragma once
// The engine core: it owns the running game's state and runs its scripts.
// One command table maps names to handlers (each subsystem registers its
// own); any other name is a macro call. The position in the scripts is a
// caret with the conditions of its current wait; calls push it on a stack.
// Once a frame, frameStep runs every command up to the next wait.
// Main thread only.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/engine_core.h"
#include "script/engine_host.h"
#include "input/key_config.h"
#include "script/engine.h"
#include "script/interpreter.h"
#include "script/log_level.h"
#include "script/module_host.h"
#include "script/parsed_script.h"
#include "script/script_block.h"
#include "script/velmora_variables.h"

class CIni;

class CVelmora final : public IEngine {
 public:
  // The execution position and the conditions of its wait.
  class CCaret : public ISerializable {
   public:
    std::string file;
    int32_t index = 0;
    uint32_t deadline = 0;  // frame-clock ms; 0: none
    bool waitTextAppear = false;
    bool waitTextFinish = false;
    bool waitSound = false;
    std::string sound;
    bool waitLayer = false;
    std::string layer;
    std::deque<CScriptBlock> pending;  // run before the next block of the file
    bool input = false;                // the wait also ends on a click
    CScriptBlock stored;
    int32_t state = STATE_RUNNING;
    int32_t previousState = STATE_RUNNING;

    // A wait on the clock or the text is pending.
    bool isWaiting() const { return deadline != 0 || waitTextAppear || waitTextFinish; }
    void clearWait();

    void serialize(CTaggedArchive& archive) const override;
    void deserialize(CTaggedArchive& archive) override;
  };

  using THandler = std::function<void(CVelmora& engine, const CScriptBlock& block, bool replay)>;

  // Calls and macro calls nested deeper than this fail: a script that
  // recurses without end is reported instead of exhausting the memory.
  static constexpr size_t kCallStackLimit = 100000;

  // host: the window the engine runs in; null for an engine without one.
  explicit CVelmora(IEngineHost* host);
  ~CVelmora() override;

  // IEngineCore.
  bool initialise() override;
  void frameStep(uint32_t time) override;
  int state() const override { return caret_.state; }
  bool isSkipping() const override { return skipAllowed_ && (commandSkip_ || controlSkip_); }
  bool isRoleTriggered(int32_t role) override;
  void render() override { services().display().render(); }
  void onQuit() override { modules_.quitListeners().notify(); }
  void displayResize() override { services().display().resize(); }
  void toggleFullscreen() override;
  bool usesSoftwareRenderer() const override { return services().display().usesSoftwareRenderer(); }
  std::string rendererChoice() const override { return services().display().rendererChoice(); }
  bool captureFrame(std::vector<uint32_t>& pixels, int& width, int& height) const override {
    return services().display().captureFrame(pixels, width, height);
  }
  bool windowMessage(const platform::Message& message) override { return modules_.windowMessages().offer(message); }

  // What the subsystems' modules install into (engine_module.h).
  CModuleHost& modules() override { return modules_; }
  CEngineServices& services() { return modules_.services(); }
  const CEngineServices& services() const { return modules_.services(); }
  IEngineHost& host() const { return *host_; }

  // The engine's own commands, each under its declaration (the core's
  // table, or one given); a module registers through its host. The
  // handler, (CVelmora&, const CArguments&, bool replay), is kept whole
  // inside the table's entry, so that running a command calls through one
  // indirection, as a module's does.
  template <class TCoreHandler>
  void registerCommand(const CCommandDeclaration& declaration, TCoreHandler handler) {
    modules_.registerCommand(declaration, [this, handler = std::move(handler)](
                                              IInterpreter&, const CArguments& arguments, bool replay) {
      return handler(*this, arguments, replay);
    });
  }
  template <class TCoreHandler>
  void registerCommand(std::string_view name, TCoreHandler handler) {
    registerCommand(coreCommand(name), std::move(handler));
  }
  bool hasCommand(const std::string& name) const { return modules_.findCommand(name) != nullptr; }

  // Scripts and the position.
  [[nodiscard]] bool loadScript(std::string& name);
  [[nodiscard]] bool jumpTo(const std::string& file, const std::string& label);
  [[nodiscard]] bool callAt(const std::string& file, const std::string& label);
  [[nodiscard]] bool returnFromCall();
  // True, after logging the problem at the block, when no further call
  // fits on the call stack.
  bool callStackFull(const CScriptBlock& block);
  // One step of the running state: the next pending or file block.
  void advance();

  // IInterpreter.
  int encoding() const override { return encoding_; }
  uint32_t frameTime() const override { return frameTime_; }
  CVelmoraVariables& variables() override { return variables_; }
  std::mt19937& random() override { return random_; }
  void setState(int32_t state) override;
  void resume() override;
  void waitForNextFrame() override;
  void runNext(std::vector<CScriptBlock> blocks) override;
  void enqueue(CScriptBlock block) override { caret_.pending.push_back(std::move(block)); }
  void setStateOnly(int32_t state) override { caret_.state = state; }
  std::vector<CPosition> scriptStack() const override;
  bool moveTo(const std::string* file, const int32_t* index) override;
  const CScriptBlock* scriptBlock(const std::string& file, int32_t index) const override;
  std::string nextCommandName() const override;
  void execute(const CScriptBlock& block, bool replay) override;
  int runEventCommand(const CScriptBlock& command) override;
  // While a transition or a transient state (hidden message layers,
  // backlog, movie, dialog, ...) holds the interpreter the command waits
  // for resume; otherwise it is run at the start of the frame step's state
  // loop, after every handler raised before it, so that the handlers of one
  // frame run in the order they were raised (the topmost layer's first). A
  // missing target is reported with place.
  void callHandler(const CScriptBlock& command, const std::string& place) override;
  // Each subsystem raises its events here when its state changes: the play
  // modes, hide and the backlog through setState/resume and the mode
  // switches, the screen direction in the waiting step.
  int raiseEvent(Event event) override { return runEventCommand(eventCommands_[static_cast<size_t>(event)]); }
  void log(int level, const std::string& text) override;
  bool logging() const override { return debugMode_ != 0; }
  const std::string& currentFile() const override { return caret_.file; }
  std::string where(const CScriptBlock& block) const override;

  // Play modes.
  void setAutoMode(bool on, bool forced = false);
  void setAutoModeAllowed(bool allowed);
  void setCommandSkip(bool on, bool forced = false);
  void setControlSkip(bool on, bool forced = false);
  void setSkipAllowed(bool allowed);
  // Starts the appearance of the text printed since the last start.
  void startTextAppearance();

  void saveState(CTaggedArchive& archive, bool withBacklog) override;
  void restoreState(CTaggedArchive& archive) override;
  int32_t autosaveMode() const override { return modes_.autosaveMode; }
  void setAutosaveMode(int32_t mode) override { modes_.autosaveMode = mode; }

  // The log lines kept in debug mode 2.
  const std::string& memoryLog() const { return memoryLog_; }

  // State the command handlers work on.
  CCaret& caret() { return caret_; }
  const CCaret& caret() const { return caret_; }
  std::deque<CCaret>& callStack() { return callStack_; }
  CVelmoraKeyConfig& keyConfig() { return *keyConfig_; }
  std::vector<std::string>& macroFiles() { return macroFiles_; }
  std::vector<CScriptBlock>& eventCommands() { return eventCommands_; }
  std::map<int32_t, CScriptBlock>& keyPushHandlers() { return keyPushHandlers_; }
  const CParsedScript* script(const std::string& file) const;

  // Play modes and their switches.
  bool autoMode() const { return autoMode_; }
  bool commandSkip() const { return commandSkip_; }
  bool controlSkip() const { return controlSkip_; }
  struct CModeSettings {
    bool autoModeAllowed = false;
    bool stopByClick = true;
    bool stopByStop = true;
    std::map<std::string, std::string> indicatorLayers;  // message layer → layer id
    std::vector<std::string> voices;                     // sounds that hold automatic advance
    bool skipUnread = false;
    bool alreadyRead = true;
    bool rclickEnabled = false;
    std::string rclickFile = "rclick.iet";
    bool rclickMode = false;
    int32_t rclickDepth = 0;
    bool rclickRequest = false;
    bool hideRequest = false;
    bool backlogRequest = false;
    int32_t autosaveMode = 0;
  };
  CModeSettings& modes() { return modes_; }
  int32_t debugMode() const override { return debugMode_; }
  int32_t debugLevel() const override { return debugLevel_; }
  void setDebug(int32_t mode, int32_t level) override {
    debugMode_ = mode;
    debugLevel_ = level;
  }
  std::string& memoryLog() override { return memoryLog_; }
  void reloadScriptsWithNotice() override;
  const std::string& gameFolder() const { return gameFolder_; }
  const std::string& saveFolder() const override { return saveFolder_; }

 private:
  void registerCommands();
  void trace(const CScriptBlock& written, const CScriptBlock& evaluated);
  bool callMacro(const CScriptBlock& block);
  // execute() once the command has a name: its parameters, trace, filter
  // and handler.
  void executeNamed(const CScriptBlock& written, bool replay);
  void trackAlreadyRead(const std::string& file, int32_t index, const CScriptBlock& block);
  // Asked every so many commands of one frame: reports a frame that never
  // waits and tells whether a quit came from outside meanwhile.
  bool longFrameQuits();
  // The waiting states 1, 3 and 4; true when the frame's work is done.
  bool stepWaiting(uint32_t time, bool& returnNow);
  void modeKeys();
  void runHandlerCalls();
  void reloadScripts();
  void flushLogRepeats();
  void writeLog(const std::string& line);
  void setAlreadyReadStatus(int32_t value);
  // The engine's own system variables, set at start and after a load.
  void setSystemVariables();

  class CCoreState;
  // The core's own state participant (core_state.cpp).
  std::shared_ptr<IStateParticipant> makeCoreState();

  IEngineHost* host_;
  // Before everything that may hold on to a service, so that it goes last.
  CModuleHost modules_;
  // The evaluated copies of the commands being run, one per nesting depth,
  // kept so that their storage is reused from command to command.
  std::vector<std::unique_ptr<CScriptBlock>> evaluated_;
  size_t executeDepth_ = 0;
  // Per-frame work was cut short for memory, and said so.
  bool frameWorkCut_ = false;
  std::unique_ptr<CVelmoraKeyConfig> keyConfig_;
  CVelmoraVariables variables_;
  std::mt19937 random_;
  int encoding_ = 0;
  std::map<std::string, CParsedScript> scripts_;
  std::shared_ptr<const CIni> tagSettings_;
  bool tagSettingsRead_ = false;
  std::vector<std::string> macroFiles_;
  std::map<std::string, std::set<int32_t>> alreadyRead_;
  std::set<int32_t>* readRecord_ = nullptr;  // alreadyRead_ of readRecordFile_
  std::string readRecordFile_;
  int32_t alreadyReadStatus_ = 0;             // what s.status.alreadyread was set to
  CCaret caret_;
  std::deque<CCaret> callStack_;
  std::vector<CScriptBlock> eventCommands_;
  std::deque<CScriptBlock> deferredEvents_;
  // Handler calls raised since the last state loop, with where each was
  // attached.
  std::vector<std::pair<CScriptBlock, std::string>> handlerCalls_;
  std::map<int32_t, CScriptBlock> keyPushHandlers_;
  CModeSettings modes_;
  bool autoMode_ = false;
  bool commandSkip_ = false;
  bool controlSkip_ = false;
  bool skipAllowed_ = true;
  int32_t direction_ = 0;
  int32_t previousDirection_ = 0;
  uint32_t frameTime_ = 0;
  uint64_t commandsThisFrame_ = 0;
  std::chrono::steady_clock::time_point lastQuitCheck_;
  int32_t debugMode_ = 0;
  int32_t debugLevel_ = 0;
  std::string memoryLog_;
  // A line written again and again is counted, and the count written when
  // another line comes.
  std::string lastLogLine_;
  uint64_t logRepeats_ = 0;
  std::string gameFolder_;
  std::string saveFolder_;
};

// The engine's commands, registered by the owners of each group.
void registerControlCommands(CVelmora& engine);
void registerModeCommands(CVelmora& engine);
void registerHostCommands(CVelmora& engine);
void registerVarCommand(CVelmora& engine);
void registerEngineEventCommands(CVelmora& engine);
