/*
 * Runs parsed scripts one block at a time. advance() takes the next block at the caret, pending
 * ones first, and execute() evaluates its parameters, offers it to the Lua tag filter and passes
 * it to a registered handler or else to a macro. callAt() saves the caret on callStack_ and opens
 * a variable scope, and returnFromCall() takes both back. Scripts are parsed on first use by
 * loadScript() and cached by name. The functions that load, jump, call or return give true for
 * failure.
 */
#include "script/velmora.h"

#include <algorithm>
#include <ctime>
#include <new>

#include "config/dynamic_variables.h"
#include "input/input.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "script/build_date.h"
#include "script/control_messages.h"
#include "script/parameter_evaluation.h"
#include "script/script_source.h"
#include "script/tag_settings.h"
#include "script/var_context.h"
#include "script/velmora_parser.h"
#include "storage/encoding.h"
#include "storage/game_text.h"
#include "storage/script_place.h"

namespace {

constexpr const char* kCopyright =
    "Velmora, a runtime for story games.\n"
    "Lua 5.1: Copyright (C) 1994-2012 Lua.org, PUC-Rio (MIT licence).\n"
    "SDL2: Copyright (C) 1997-2023 Sam Lantinga (zlib licence).\n"
    "libpng, zlib, libjpeg-turbo (the Independent JPEG Group's software), libogg, libvorbis,\n"
    "FreeType, fontconfig, FFmpeg and OpenSSL's libcrypto, under their own licences.";

}  // namespace

// A null host is replaced, so host_ can be used without a test. eventCommands_ starts with one
// empty block per event, and an event whose block has no name does nothing when raised.
CVelmora::CVelmora(IEngineHost* host)
    : host_(host ? host : &windowlessHost()),
      modules_(*this),
      keyConfig_(std::make_unique<CVelmoraKeyConfig>(CInput::instance())),
      random_(makeEngineRandom()),
      eventCommands_(EVENT_COUNT) {
  // String literals in expressions stand between apostrophes.
  variables_.addQuoteCharacter('\'');
  registerCommands();
  modules_.stateParticipants().add(makeCoreState());
}

// log() writes a repeat count only when a different line arrives, so a count still held must be
// written here.
CVelmora::~CVelmora() { flushLogRepeats(); }

void CVelmora::registerCommands() {
  registerControlCommands(*this);
  registerModeCommands(*this);
  registerHostCommands(*this);
  registerVarCommand(*this);
  registerEngineEventCommands(*this);
}

const CParsedScript* CVelmora::script(const std::string& file) const {
  auto it = scripts_.find(file);
  return it == scripts_.end() ? nullptr : &it->second;
}

bool CVelmora::initialise() {
  const CDynamicVariables& store = CDynamicVariables::instance();
  const std::string boot = store.getString("ini.Boot");
  // Set before loadScript() runs below, which hands encoding_ to the parser.
  encoding_ = encodingFromCharset(store.getString("ini.Charset"));
  variables_.setEncoding(encoding_);

  services().text().removeClickGlyph();
  setAutoModeAllowed(false);
  skipAllowed_ = true;
  commandSkip_ = controlSkip_ = false;
  // The empty name clears all variables, so every default must be set after this.
  variables_.remove("");

  macroFiles_ = {"macro.iet"};
  modes_ = CModeSettings{};
  caret_ = CCaret{};
  caret_.file = boot;
  callStack_.clear();
  deferredEvents_.clear();
  handlerCalls_.clear();
  debugMode_ = store.getInt("ini.DebugMode");
  debugLevel_ = store.getInt("ini.DebugLevel");
  // Emptied in place, not cleared: raiseEvent() indexes this vector by event number, so its size
  // must stay EVENT_COUNT.
  for (CScriptBlock& command : eventCommands_) command = CScriptBlock{};
  keyPushHandlers_.clear();
  // Every module's state starts anew: message layers and styles, layers
  // and their records, the sound records.
  modules_.stateParticipants().reset();

  // Defaults go in before loadGlobals(), so stored values can replace them; the system variables
  // follow it and win over stored ones.
  variables_.setInt("s.bgmvol", 1000);
  variables_.setInt("s.sevol", 1000);
  variables_.setInt("s.automodewait", 1000);
  services().save().loadGlobals();
  setSystemVariables();

  // loadScript() may complete the name, and the caret needs the name the script is cached under.
  std::string name = boot;
  if (loadScript(name)) return true;
  caret_.file = name;
  return false;
}

void CVelmora::setSystemVariables() {
  const CDynamicVariables& store = CDynamicVariables::instance();
  variables_.setInt("s.opengles2capable", store.getBool("OpenGLES2Capable") ? 1 : 0);
  variables_.setInt("s.engineversion", 1825);
  variables_.setInt("s.minimumsupportversion", 1103);
  variables_.setInt("s.savedataversion", 1000);
  gameFolder_ = store.getString("GameDataPath");
  saveFolder_ = store.getString("SaveDataPath");
  variables_.setString("s.datapath", gameFolder_);
  variables_.setString("s.savepath", saveFolder_);
  variables_.setString("s.copyright", gameText(kCopyright));
  variables_.setInt("s.status.automode", 0);
  variables_.setInt("s.status.commandskip", 0);
  variables_.setInt("s.status.controlskip", 0);
  variables_.setInt("s.status.alreadyread", 0);
  // Kept in step with the variable set just above.
  alreadyReadStatus_ = 0;
  variables_.setString("s.builddate", buildDateText());
}

// The name is both input and output: with "title.iet" cached, "title" becomes "title.iet". Only a
// failing parseScriptFile() makes the load fail; errors inside the script are logged and the
// blocks are still used.
bool CVelmora::loadScript(std::string& name) {
  if (scripts_.count(name)) return false;
  if (scripts_.count(name + ".iet")) {
    name += ".iet";
    return false;
  }
  // A separate flag is needed because null settings are a valid result, meaning no tag.ini, and
  // would otherwise be read again for each script.
  if (!tagSettingsRead_) {
    tagSettings_ = readTagSettings();
    tagSettingsRead_ = true;
  }
  CParsedScript parsed;
  if (parseScriptFile(name, encoding_, tagSettings_, parsed)) return true;
  for (const CScriptError& error : parsed.errors) log(LOG_ERROR, scriptPlace(name, error.line) + error.message);
  // The Lua of the file runs once, now, in file order, the file already
  // loaded; the command itself does nothing when it is reached later.
  std::vector<std::pair<int32_t, std::string>> chunks;
  for (CScriptBlock& block : parsed.blocks) {
    if (block.name() != "lua") continue;
    chunks.emplace_back(block.line(), block.get("script"));
    block.parameters().erase("script");
  }
  // Stored before its Lua runs: if a chunk leads back to this name, the cache check above stops it
  // from being parsed and run again.
  scripts_[name] = std::move(parsed);
  for (const auto& [line, code] : chunks) {
    std::string error;
    if (services().bridge().runChunk(code, error)) log(LOG_ERROR, scriptPlace(name, line) + "[Lua] " + error);
  }
  return false;
}

// An empty file means the current one and an empty label means block 0. A file that does not load
// or a label that is missing returns before the caret is touched.
bool CVelmora::jumpTo(const std::string& file, const std::string& label) {
  std::string name = file.empty() ? caret_.file : file;
  if (loadScript(name)) return true;
  const CParsedScript& target = scripts_.at(name);
  int32_t index = 0;
  if (!label.empty()) {
    auto found = target.labels.find(label);
    if (found == target.labels.end()) return true;
    index = found->second;
  }
  // A fresh caret also drops the old position's pending blocks and waits; callAt() has saved its
  // copy by then.
  caret_ = CCaret{};
  caret_.file = name;
  caret_.index = index;
  services().text().removeClickGlyph();
  return false;
}

// The caret is pushed first because jumpTo() overwrites it, and popped again on failure. The scope
// opens only after success, so callMacro() finds it on top.
bool CVelmora::callAt(const std::string& file, const std::string& label) {
  if (callStack_.size() >= kCallStackLimit) return true;
  callStack_.push_back(caret_);
  if (jumpTo(file, label)) {
    callStack_.pop_back();
    return true;
  }
  if (modes_.rclickMode) ++modes_.rclickDepth;
  variables_.pushScope();
  return false;
}

bool CVelmora::returnFromCall() {
  if (callStack_.empty()) return true;
  caret_ = callStack_.back();
  callStack_.pop_back();
  // The depth counts calls made while the mode is on. With depth 2, two returns bring it to 0 and
  // the third ends the mode and writes the globals.
  if (modes_.rclickMode) {
    if (modes_.rclickDepth == 0) {
      modes_.rclickMode = false;
      services().save().writeGlobals(false);
    } else {
      --modes_.rclickDepth;
    }
  }
  variables_.popScope();
  return false;
}

bool CVelmora::callStackFull(const CScriptBlock& block) {
  if (callStack_.size() < kCallStackLimit) return false;
  log(LOG_ERROR, where(block) + "[" + block.name() + "] " + gameText(kCallTooDeepMessage));
  return true;
}

// Pairs the block's line with the caret's present file, so it must be asked before the caret moves
// to another file.
std::string CVelmora::where(const CScriptBlock& block) const {
  return scriptPlace(caret_.file, block.line());
}

// Shows parameters as written, with the result in parentheses after a value starting with '$':
// x="$f.a" with a result of 5 gives x="$f.a"(5). For a hidden parameter both the value and the
// result are left out.
void CVelmora::trace(const CScriptBlock& written, const CScriptBlock& evaluated) {
  std::string text;
  for (const auto& [key, value] : written.parameters()) {
    if (isControlName(key)) continue;
    if (modules_.hidesParameter(written.name(), key)) {
      text += " " + key + "=\"****\"";
      continue;
    }
    text += " " + key + "=\"" + value + "\"";
    const std::string& result = evaluated.get(key);
    if (!value.empty() && value[0] == '$') text += "(" + result + ")";
  }
  if (written.line() < 1) log(LOG_TRACE, written.name() + text);
  else log(LOG_TRACE, where(written) + written.name() + text);
}

void CVelmora::execute(const CScriptBlock& written, bool replay) {
  if (written.name().empty()) return;
  // A command that asks for more memory than there is fails alone, whether
  // the memory is asked for by its handler or while its parameters are
  // evaluated and traced.
  try {
    executeNamed(written, replay);
  } catch (const std::bad_alloc&) {
    try {
      log(LOG_ERROR, where(written) + "[" + written.name() + "] " + gameText(kOutOfMemoryMessage));
    } catch (const std::bad_alloc&) {
      // Not even the message fits: the game goes on without it.
    }
  }
}

void CVelmora::executeNamed(const CScriptBlock& written, bool replay) {
  IScriptBridge& bridge = services().bridge();
  // Replayed blocks and blocks with line -1 bypass the tag filter.
  const bool filtered = !replay && written.line() != -1 && bridge.hasTagFilter();
  // Commands run on a copy with their parameters evaluated; a command with
  // nothing to evaluate runs as written.
  CScriptBlock* copy = nullptr;
  if (needsEvaluation(written)) {
    while (evaluated_.size() <= executeDepth_) evaluated_.push_back(std::make_unique<CScriptBlock>());
    // The blocks are held by pointer, so when a nested command makes the vector grow, the copy an
    // outer handler is still reading stays where it is.
    copy = evaluated_[executeDepth_].get();
    *copy = written;
    evaluateParameters(variables_, *copy);
  }
  // A handler may run commands of its own: they take the next copy.
  ++executeDepth_;
  // Lowers the depth on every way out, including the bad_alloc that execute() catches.
  struct CDepth {
    size_t& depth;
    ~CDepth() { --depth; }
  } depth{executeDepth_};
  const CScriptBlock& block = copy ? *copy : written;
  if (debugMode_ != 0 && !replay && !isControlName(block.name())) trace(written, block);

  // A filter that reports an error cannot consume the command: the error is logged and the command
  // still runs.
  if (filtered) {
    std::string error;
    const bool consumed = bridge.tagFilter(block, error);
    if (!error.empty()) log(LOG_ERROR, "[Lua] TagFilter " + block.name() + ": " + error);
    else if (consumed) return;
  }

  // Registered commands are looked up first, so a macro of the same name is not reached.
  if (const CModuleHost::THandler* handler = modules_.findCommand(block.name())) {
    (*handler)(*this, block, replay);
    return;
  }
  // Tested here because callMacro() also fails on a full stack, which would then be reported as an
  // unknown command.
  if (callStackFull(block)) return;
  if (!callMacro(block)) log(LOG_ERROR, where(block) + "[" + block.name() + "] " + gameText(kUnknownCommandMessage));
}

// Searches the macro files from last to first, so a label in a later file hides the same label in
// an earlier one. The parameters become variables of the scope the call opened. Here true means
// the macro was found, the reverse of callAt().
bool CVelmora::callMacro(const CScriptBlock& block) {
  for (auto file = macroFiles_.rbegin(); file != macroFiles_.rend(); ++file) {
    if (callAt(*file, block.name())) continue;
    CVelmoraVariables* scope = variables_.topScope();
    for (const auto& [key, value] : block.parameters()) scope->setString(key, value);
    return true;
  }
  return false;
}

void CVelmora::advance() {
  if (!caret_.pending.empty()) {
    // Moved out and removed before it runs, since the command may replace the caret or change its
    // pending list.
    CScriptBlock block = std::move(caret_.pending.front());
    caret_.pending.pop_front();
    execute(block, false);
    return;
  }
  const CParsedScript* current = script(caret_.file);
  // A script that is not cached or an index outside it counts as the end of the file, which acts
  // as a return; with nothing to return to, the game quits.
  if (!current || caret_.index < 0 || static_cast<size_t>(caret_.index) >= current->blocks.size()) {
    if (returnFromCall()) setState(STATE_QUITTING);
    return;
  }
  // Stepped before the block runs, so a call at block 7 saves index 8 and resumes there, and a
  // jump's new index is not altered afterwards.
  const int32_t index = caret_.index++;
  // Parsed scripts stay where they are while commands run (the cache only
  // grows; it is emptied between frames, by the debug reload), so the
  // block is run in place.
  const CScriptBlock& block = current->blocks[static_cast<size_t>(index)];
  trackAlreadyRead(caret_.file, index, block);
  execute(block, false);
}

void CVelmora::runNext(std::vector<CScriptBlock> blocks) {
  // Pushed from last to first to keep their order: A and B put before a pending C run as A, B, C.
  for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) caret_.pending.push_front(std::move(*block));
}

std::vector<IInterpreter::CPosition> CVelmora::scriptStack() const {
  std::vector<CPosition> stack;
  for (const CCaret& frame : callStack_) stack.push_back({frame.file, frame.index});
  stack.push_back({caret_.file, caret_.index});
  return stack;
}

// Null leaves that part unchanged. Unlike jumpTo(), this keeps pending blocks and waits. The index
// is not checked here; advance() treats one out of range as the end of the file.
bool CVelmora::moveTo(const std::string* file, const int32_t* index) {
  if (file) {
    std::string name = *file;
    if (loadScript(name)) return true;
    caret_.file = name;
  }
  if (index) caret_.index = *index;
  return false;
}

const CScriptBlock* CVelmora::scriptBlock(const std::string& file, int32_t index) const {
  const CParsedScript* parsed = script(file);
  if (!parsed || index < 0 || static_cast<size_t>(index) >= parsed->blocks.size()) return nullptr;
  return &parsed->blocks[static_cast<size_t>(index)];
}

// Looks in the same order as advance() but moves nothing. At the end of a file it gives the empty
// text, even if a caller would be returned to.
std::string CVelmora::nextCommandName() const {
  if (!caret_.pending.empty()) return caret_.pending.front().name();
  const CParsedScript* current = script(caret_.file);
  const auto index = static_cast<size_t>(caret_.index);
  return current && caret_.index >= 0 && index < current->blocks.size() ? current->blocks[index].name() : "";
}

void CVelmora::waitForNextFrame() {
  // A deadline of 0 means none, so a frame time of 0 is stored as 1.
  caret_.deadline = frameTime_ ? frameTime_ : 1;
  setState(STATE_WAIT);
}

// Returns 1 for a command without a name or a target that cannot be reached, otherwise 0.
int CVelmora::runEventCommand(const CScriptBlock& command) {
  if (command.name().empty()) return 1;
  const bool hasTarget = command.has("file") || command.has("label");
  const bool hasHandler = command.has("handler");
  if (hasTarget) {
    // Only call="0" jumps; without the parameter, or with another value, it is a call that can
    // return.
    const bool failed = (command.has("call") && command.get("call") == "0")
                            ? jumpTo(command.get("file"), command.get("label"))
                            : callAt(command.get("file"), command.get("label"));
    if (failed) return 1;
  } else if (hasHandler) {
    // A handler without a target gets a caret with no file, so once its block has run advance()
    // finds no script there and returns to the saved position.
    callStack_.push_back(caret_);
    caret_ = CCaret{};
  }
  // Added after the move, which replaces the caret and its pending list; the handler thus runs
  // before the first block at the target.
  if (hasHandler) caret_.pending.emplace_back(command.get("handler"), command.parameters(), command.line());
  return 0;
}

namespace {
// Counted in call levels; at two spaces each the indent ends at 128.
constexpr size_t kDeepestIndent = 64;
}  // namespace

void CVelmora::log(int level, const std::string& text) {
  if (debugMode_ == 0 || debugLevel_ < level) return;
  // Deep calls would push the text itself far to the right: the indent
  // stops growing after kDeepestIndent levels.
  std::string line(std::min(callStack_.size(), kDeepestIndent) * 2, ' ');
  line += text.substr(0, 10240);
  line += '\n';
  // The indent is part of the comparison, so the same text from another call depth is a new line.
  // Repeats are not passed to the listeners.
  if (line == lastLogLine_) {
    ++logRepeats_;
    return;
  }
  // Comes before the new line is written, so the count stands directly below the line it belongs
  // to.
  flushLogRepeats();
  lastLogLine_ = line;
  writeLog(line);
  modules_.logLines().notify(level, line);
}

void CVelmora::flushLogRepeats() {
  if (logRepeats_ == 0) return;
  // Three equal lines in a row give the line once and a count of 2. This uses writeLog() directly
  // because log() calls this function.
  writeLog(gameText("（直前の行がさらに ") + std::to_string(logRepeats_) + gameText(" 回繰り返されました）\n"));
  logRepeats_ = 0;
}

// The console gets UTF-8, while the memory log keeps the game's encoding. Other modes write
// nothing here, though log() still notifies its listeners.
void CVelmora::writeLog(const std::string& line) {
  if (debugMode_ == 1) {
    platform::consoleWrite(encoding_ == ENCODING_UTF8 ? line : CCodePage::toUtf8(line, encoding_));
  } else if (debugMode_ == 2) {
    memoryLog_ += line;
  }
}

void CVelmora::toggleFullscreen() {
  if (usesSoftwareRenderer()) return;
  host_->toggleFullscreen();
  displayResize();
}

// Frees all cached blocks, so it must not run while advance() is executing one in place. Only
// files on the call stack and the current one are loaded at once, and their Lua runs again; others
// follow when next needed. Carets keep their indices, and the tag settings are not read again.
void CVelmora::reloadScripts() {
  scripts_.clear();
  // A script that no longer loads is reported by the parser's log; running
  // on, its position reads as the end of the file.
  for (CCaret& entry : callStack_) {
    if (!entry.file.empty()) (void)loadScript(entry.file);
  }
  if (!caret_.file.empty()) (void)loadScript(caret_.file);
}

bool CVelmora::isRoleTriggered(int32_t role) { return keyConfig_->isRoleTriggered(role); }
