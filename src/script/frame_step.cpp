/*
 * Drives the script interpreter one frame at a time. Each step runs the subsystems' work, the
 * queued handler calls and the mode keys, then loops over caret_.state, executing commands or
 * checking whether the current wait is over. setState remembers the state it leaves; resume goes
 * back to it and runs the events deferred meanwhile. The rest keeps auto mode, the two skip modes
 * and the already-read record, and mirrors them in s.status variables.
 */
#include "script/velmora.h"

#include <chrono>
#include <string_view>

#include "input/input.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "script/control_messages.h"
#include "storage/game_text.h"
#include "storage/script_place.h"

namespace {

constexpr const char* kReloadedText =
    "読み込み済みのスクリプトを全て破棄し、\n現在のスクリプトを再読み込みしました。\nスクリプトを編集した場合は、\n"
    "実行位置がずれることによって、\n異常な動作になることがあります。";
constexpr const char* kReloadedCaption = "デバッグ";
constexpr const char* kLongLoopText = "待ちのないまま 10000000 個のコマンドを実行しました。無限ループではありませんか。";

// Commands between two looks at the clock while a frame runs; the host is
// asked about a quit at most once per kQuitCheckPeriod.
constexpr uint64_t kCommandsPerCheck = 1024;
constexpr auto kQuitCheckPeriod = std::chrono::milliseconds(50);

// Whether a frame-clock deadline has passed, across the clock's wrap.
bool passed(uint32_t deadline, uint32_t now) { return static_cast<int32_t>(now - deadline) > 0; }

using Role = CVelmoraKeyConfig::Role;

}  // namespace

void CVelmora::frameStep(uint32_t time) {
  frameTime_ = time;
  commandsThisFrame_ = 0;
  // Per-frame work that runs out of memory is said once until a frame
  // runs whole again; the game goes on.
  bool cut = false;
  modules_.frameParticipants().run(time, [this, &cut] {
    cut = true;
    if (frameWorkCut_) return;
    frameWorkCut_ = true;
    try {
      log(LOG_ERROR, gameText(kFrameWorkOutOfMemoryMessage));
    } catch (const std::bad_alloc&) {
      // Not even the message fits.
    }
  });
  if (!cut) frameWorkCut_ = false;
  runHandlerCalls();
  modeKeys();
  ITextService& text = services().text();
  IDisplayService& display = services().display();

  // Goes round again only after a command that left the state running or when stepWaiting answers
  // false. A wait entered by a command is first checked in the next frame, with that frame's keys.
  for (;;) {
    switch (caret_.state) {
      case STATE_RUNNING:
        advance();
        if (caret_.state == STATE_QUITTING) return;
        if (caret_.state != STATE_RUNNING) return;
        // Every command up to the next wait runs in this frame; a loop that
        // never waits still lets a quit from outside through.
        if (++commandsThisFrame_ % kCommandsPerCheck == 0 && longFrameQuits()) return;
        continue;
      case STATE_TRANSITION:
        if (!display.hasTransition()) {
          resume();  // nothing left to show
        } else if (keyConfig_->isRoleTriggered(Role::ROLE_ADVANCE) || isSkipping()) {
          display.finishTransition();
          resume();
          variables_.setInt("s.clickskip", 1);
        }
        return;
      case STATE_HIDDEN:
        if (keyConfig_->isRoleTriggered(Role::ROLE_SHOW)) {
          resume();
          text.showMessageLayers();
        }
        return;
      case STATE_BACKLOG: {
        bool leave = keyConfig_->isRoleTriggered(Role::ROLE_BACKLOG_CLOSE);
        // A true answer means the reader paged past the newest page, which closes the backlog as
        // the close key does. The answer for older pages is dropped.
        if (!leave && keyConfig_->isRoleTriggered(Role::ROLE_BACKLOG_NEWER)) leave = text.pageBacklog(false);
        else if (!leave && keyConfig_->isRoleTriggered(Role::ROLE_BACKLOG_OLDER)) (void)text.pageBacklog(true);
        if (leave) {
          resume();
          text.closeBacklog();
        }
        return;
      }
      case STATE_CLICK_WAIT:
      case STATE_STOPPED:
      case STATE_WAIT: {
        bool returnNow = false;
        if (stepWaiting(time, returnNow) || returnNow) return;
        continue;
      }
      default:  // movie, HTTP, dialog, restoring: they resume themselves
        return;
    }
  }
}

bool CVelmora::longFrameQuits() {
  // Once, at the first look past the count.
  if (commandsThisFrame_ >= kEndlessFrameCommands && commandsThisFrame_ < kEndlessFrameCommands + kCommandsPerCheck) {
    // Looks come at multiples of 1024, so exactly one falls in a window 1024 wide: with a limit of
    // 10000000 it is the one at 10000384.
    const CParsedScript* current = script(caret_.file);
    const size_t index = static_cast<size_t>(caret_.index);
    const int32_t line = current && index < current->blocks.size() ? current->blocks[index].line() : 0;
    log(LOG_ERROR, scriptPlace(caret_.file, line) + gameText(kLongLoopText));
  }
  const auto now = std::chrono::steady_clock::now();
  // The first look of a frame only starts the clock, so the host is asked no sooner than 50 ms
  // after it.
  if (commandsThisFrame_ == kCommandsPerCheck) lastQuitCheck_ = now;
  if (now - lastQuitCheck_ < kQuitCheckPeriod) return false;
  lastQuitCheck_ = now;
  return host_->quitRequested(commandsThisFrame_);
}

void CVelmora::modeKeys() {
  if (autoMode_) {
    const bool stop = modes_.stopByClick ? keyConfig_->isRoleTriggered(Role::ROLE_AUTO_OFF_CLICK)
                                         : keyConfig_->isRoleTriggered(Role::ROLE_AUTO_OFF);
    if (stop) setAutoMode(false);
  }
  if (commandSkip_ && keyConfig_->isRoleTriggered(Role::ROLE_SKIP_OFF)) setCommandSkip(false);
  // Control skip lasts while the key is held. It is switched on forced, so skipAllowed_ does not
  // hold it back.
  const bool held = keyConfig_->isRoleHeld(Role::ROLE_CONTROL_SKIP);
  if (controlSkip_ && !held) setControlSkip(false);
  else if (!controlSkip_ && held) setControlSkip(true, true);
}

// True when the frame's work is done; returnNow when frameStep must end at
// once (a key-push handler took over).
bool CVelmora::stepWaiting(uint32_t time, bool& returnNow) {
  const int32_t state = caret_.state;
  ITextService& text = services().text();
  if (state == STATE_CLICK_WAIT || state == STATE_STOPPED) {
    CInput& input = CInput::instance();
    // The first handler whose command succeeds ends the frame step. One that fails, being empty or
    // without its target, lets the search go on.
    for (const auto& [key, command] : keyPushHandlers_) {
      if (input.isDownEdge(key) && runEventCommand(command) == 0) {
        returnNow = true;
        return true;
      }
    }
    if (direction_ != previousDirection_) {
      variables_.setInt("s.status.screendirection", direction_);
      variables_.setInt("s.status.screendirectionprevious", previousDirection_);
      // Updated before the event is raised, so one turn raises it once even when no handler is
      // attached.
      previousDirection_ = direction_;
      if (raiseEvent(EVENT_DIRECTION_CHANGE) == 0) return false;
    }
    if (modes_.rclickMode) {
      if (keyConfig_->isRoleTriggered(Role::ROLE_MENU_CLOSE) || modes_.rclickRequest) {
        modes_.rclickRequest = false;
        // Out of the menu's own calls; an emptied call stack ends the climb.
        while (modes_.rclickMode && modes_.rclickDepth > 0 && !returnFromCall()) {
        }
        const std::string file = modes_.rclickFile;
        // A menu without a "leave" label stays where it is.
        (void)jumpTo(file, "leave");
        return false;
      }
    } else {
      // The key needs rclickEnabled, a request does not. While the script is already in the menu's
      // file, a request stays pending.
      const bool wanted = (modes_.rclickEnabled && keyConfig_->isRoleTriggered(Role::ROLE_MENU_OPEN)) ||
                          modes_.rclickRequest;
      if (wanted && caret_.file != modes_.rclickFile) {
        modes_.rclickRequest = false;
        if (!callAt(modes_.rclickFile, "")) {
          modes_.rclickMode = true;
          modes_.rclickDepth = 0;
          return false;
        }
      }
      if ((services().text().hideAllowed() && keyConfig_->isRoleTriggered(Role::ROLE_HIDE)) || modes_.hideRequest) {
        modes_.hideRequest = false;
        setState(STATE_HIDDEN);
        text.hideMessageLayers();
        text.removeClickGlyph();
        return true;
      }
      if ((text.backlogAllowed() && keyConfig_->isRoleTriggered(Role::ROLE_BACKLOG_OPEN)) || modes_.backlogRequest) {
        modes_.backlogRequest = false;
        // Opened before the state changes: with no page to show, the wait goes on and
        // EVENT_BACKLOG_IN is not raised.
        if (!text.openBacklog()) return true;
        setState(STATE_BACKLOG);
        text.removeClickGlyph();
        return true;
      }
    }
    if (keyConfig_->isRoleTriggered(Role::ROLE_AUTO_ON)) {
      setAutoMode(true);
      return true;
    }
    if (keyConfig_->isRoleTriggered(Role::ROLE_SKIP_ON)) {
      setCommandSkip(true);
      return true;
    }
    if (debugMode_ != 0 && input.isDownEdge(platform::VK_F1 + 4)) {  // F5
      reloadScripts();
      platform::messageBox(gameText(kReloadedText), gameText(kReloadedCaption), platform::MB_OK);
    }
  }

  // Sampled before a key can complete the text, so the press that completes a half-shown line does
  // not also end the wait; that takes another press, or the next frame when skipping.
  const bool appeared = text.textAppeared();
  if (state == STATE_CLICK_WAIT) {
    if (keyConfig_->isRoleTriggered(Role::ROLE_ADVANCE) || isSkipping()) {
      if (appeared) {
        setState(STATE_RUNNING);
        return false;
      }
      text.completeAppearance();
      variables_.setInt("s.clickskip", 1);
    }
    if (text.textAppeared()) {
      text.showClickGlyph();
      // 0 stands for no deadline, so the timer is set once per wait and a sum that wraps to 0
      // becomes 1. At time 5000 with s.automodewait 2000 the deadline is 7000, and it passes in
      // the first frame after 7000.
      if (autoMode_ && caret_.deadline == 0) {
        caret_.deadline = time + static_cast<uint32_t>(variables_.getInt("s.automodewait"));
        if (caret_.deadline == 0) caret_.deadline = 1;
      }
    }
  }
  // Holds across the clock's wrap: deadline 4294967290 and time 10 differ by 16, so it has passed.
  if (caret_.deadline != 0 && passed(caret_.deadline, time)) {
    bool voicePlaying = false;
    // In auto mode a passed deadline is held back while a listed voice plays and is tried again
    // each frame.
    if (autoMode_) {
      for (const std::string& voice : modes_.voices) voicePlaying = voicePlaying || services().sound().isPlaying(voice);
    }
    if (!voicePlaying) {
      setState(STATE_RUNNING);
      return false;
    }
  }
  const bool waitOver = (caret_.waitTextAppear && appeared) || (caret_.waitTextFinish && text.textFinished()) ||
                        (caret_.waitSound && !services().sound().isPlaying(caret_.sound)) ||
                        (caret_.waitLayer && services().display().layerFinished(caret_.layer));
  if (waitOver) {
    setState(STATE_RUNNING);
    return false;
  }
  return true;
}

// Only one level is remembered: each call overwrites previousState. The new state is stored before
// the bridge, the save service and the events are told, so they find it already in place.
void CVelmora::setState(int32_t state) {
  const int32_t leaving = caret_.state;
  caret_.previousState = leaving;
  caret_.state = state;
  if (state == STATE_CLICK_WAIT && leaving != STATE_CLICK_WAIT) services().bridge().clickWaitEntered();
  if (leaving == STATE_CLICK_WAIT && state == STATE_RUNNING) services().bridge().clickWaitLeft();
  switch (state) {
    case STATE_RUNNING:
      caret_.clearWait();
      services().text().removeClickGlyph();
      break;
    case STATE_CLICK_WAIT:
    case STATE_STOPPED:
      if (!isSkipping()) {
        if (modes_.autosaveMode == 2) services().save().writeAutosave();
        services().save().writeGlobals(false);
      }
      break;
    case STATE_QUITTING:
      services().save().writeGlobals(true);
      break;
    case STATE_HIDDEN:
      raiseEvent(EVENT_HIDE_IN);
      break;
    case STATE_BACKLOG:
      raiseEvent(EVENT_BACKLOG_IN);
      break;
    default:
      break;
  }
}

void CVelmora::resume() {
  const int32_t leaving = caret_.state;
  // Set directly, not through setState: returning to a click wait must not autosave or report it
  // to the bridge as entered again.
  caret_.state = caret_.previousState;
  while (!deferredEvents_.empty()) {
    // Copied and removed before it runs, so a command that itself resumes does not meet it again.
    const CScriptBlock command = deferredEvents_.front();
    deferredEvents_.pop_front();
    runEventCommand(command);
  }
  if (leaving == STATE_HIDDEN) raiseEvent(EVENT_HIDE_OUT);
  else if (leaving == STATE_BACKLOG) raiseEvent(EVENT_BACKLOG_OUT);
}

void CVelmora::callHandler(const CScriptBlock& command, const std::string& place) {
  if (command.name().empty()) return;
  const int32_t state = caret_.state;
  // States 0, 1, 3 and 4 queue the call for the next runHandlerCalls; transition (2) and
  // everything from hidden (5) up defer it until resume, without its place.
  if (state == STATE_TRANSITION || state > STATE_WAIT) {
    deferredEvents_.push_back(command);
    return;
  }
  handlerCalls_.emplace_back(command, place);
}

void CVelmora::runHandlerCalls() {
  if (handlerCalls_.empty()) return;
  // A call pushes the position, so the last one set up runs first: set
  // them up from the last raised to the first. A jump drops whatever was
  // set up before it, so the first raised handler's jump is the one kept.
  std::vector<std::pair<CScriptBlock, std::string>> calls;
  // Emptied before any command runs, so a handler raised meanwhile joins the next batch instead of
  // changing the list being walked. With calls A, B and C raised in that order, C is set up first
  // and A last, and A runs first.
  calls.swap(handlerCalls_);
  for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
    const CScriptBlock& command = call->first;
    // A command that names neither file nor label has no location to miss, so its failure is not
    // logged.
    if (runEventCommand(command) == 0 || !(command.has("file") || command.has("label"))) continue;
    log(LOG_ERROR, call->second + "[" + command.name() + " file=\"" + command.get("file") + "\" label=\"" +
                       command.get("label") + "\"] " + gameText(kLocationNotFoundMessage));
  }
}

void CVelmora::setAutoMode(bool on, bool forced) {
  if (on == autoMode_) return;
  if (on && !forced && !modes_.autoModeAllowed) return;
  autoMode_ = on;
  const auto indicator = modes_.indicatorLayers.find(services().text().currentMessageLayer());
  if (indicator != modes_.indicatorLayers.end()) services().display().setLayerVisible(indicator->second, on);
  variables_.setInt("s.status.automode", on ? 1 : 0);
  // Drops the auto timer of the present click wait, which would otherwise still advance the text.
  // In other states the deadline is left alone, as a timed wait may need it.
  if (!on && caret_.state == STATE_CLICK_WAIT) caret_.deadline = 0;
  raiseEvent(on ? EVENT_AUTOMODE_IN : EVENT_AUTOMODE_OUT);
}

void CVelmora::setAutoModeAllowed(bool allowed) {
  if (!allowed) setAutoMode(false);
  modes_.autoModeAllowed = allowed;
}

void CVelmora::setCommandSkip(bool on, bool forced) {
  if (on == commandSkip_) return;
  if (on && !forced && !skipAllowed_) return;
  commandSkip_ = on;
  variables_.setInt("s.status.commandskip", on ? 1 : 0);
  raiseEvent(on ? EVENT_COMMANDSKIP_IN : EVENT_COMMANDSKIP_OUT);
}

void CVelmora::setControlSkip(bool on, bool forced) {
  if (on == controlSkip_) return;
  if (on && !forced && !skipAllowed_) return;
  controlSkip_ = on;
  variables_.setInt("s.status.controlskip", on ? 1 : 0);
  raiseEvent(on ? EVENT_CONTROLSKIP_IN : EVENT_CONTROLSKIP_OUT);
}

// Forbidding ends both skips; allowing again restarts neither. Callers that pass forced are not
// bound by it.
void CVelmora::setSkipAllowed(bool allowed) {
  if (!allowed) {
    setCommandSkip(false);
    setControlSkip(false);
  }
  skipAllowed_ = allowed;
}

void CVelmora::startTextAppearance() {
  services().text().startAppearance(isSkipping());
}

void CVelmora::setAlreadyReadStatus(int32_t value) {
  if (alreadyReadStatus_ == value) return;
  alreadyReadStatus_ = value;
  variables_.setInt("s.status.alreadyread", value);
}

void CVelmora::trackAlreadyRead(const std::string& file, int32_t index, const CScriptBlock& block) {
  if (!modes_.alreadyRead || std::string_view(block.name()) == std::string_view("alreadyread")) return;
  // Consecutive commands come from the same file: keep its record at hand.
  if (!readRecord_ || readRecordFile_ != file) {
    // Creates the file's record on the first visit. The pointer leads into alreadyRead_, so code
    // that clears or replaces that container must reset readRecord_ too.
    readRecord_ = &alreadyRead_[file];
    readRecordFile_ = file;
  }
  // insert succeeds only for a command not yet recorded: index 12 gives status 0 the first time
  // and 1 after that. Without skipUnread an unread command ends command skip, but not control
  // skip.
  if (readRecord_->insert(index).second) {
    if (!modes_.skipUnread) setCommandSkip(false);
    setAlreadyReadStatus(0);
  } else {
    setAlreadyReadStatus(1);
  }
}
