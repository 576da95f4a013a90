#include "script/velmora.h"

#include "storage/game_text.h"

namespace {

constexpr const char* kRepairedText = "ロードデータを自己修復しました file:";
constexpr const char* kRepairFailedText = "ロードデータの自己修復に失敗しました file:";

}  // namespace

// The core's own part of a game's state: the play modes, the position and
// the call stack, the engine event handlers, the variables and the global
// records. Its reset is the engine's initialisation itself, which starts
// the other participants in its midst.
class CVelmora::CCoreState : public IStateParticipant {
 public:
  explicit CCoreState(CVelmora& engine) : e_(engine) {}

  void reset() override {}

  void sync(CStateSync& sync, SaveSection section) override {
    switch (section) {
      case SaveSection::PlayModes:
        syncPlayModes(sync);
        break;
      case SaveSection::EventHandlers:
        sync.field(56, e_.keyPushHandlers_);
        for (int event = EVENT_AUTOMODE_IN; event <= EVENT_BACKLOG_OUT; ++event) {
          sync.field(40 + static_cast<uint32_t>(event), e_.eventCommands_[static_cast<size_t>(event)]);
        }
        sync.field(33, e_.eventCommands_[EVENT_DIRECTION_CHANGE]);
        break;
      case SaveSection::Variables:
        if (sync.loading()) {
          // The slot's store replaces the running one whole.
          CVelmoraVariables restored;
          restored.setEncoding(e_.encoding_);
          sync.field(30, restored);
          e_.variables_ = std::move(restored);
        } else {
          sync.field(30, e_.variables_);
        }
        break;
      case SaveSection::GlobalFile:
        sync.field(1, e_.alreadyRead_);
        e_.readRecord_ = nullptr;
        if (sync.loading()) e_.variables_.importMap(sync.archive(), 2);
        else e_.variables_.exportPrefix(sync.archive(), "g.", 2);
        break;
      case SaveSection::SystemFile:
        if (sync.loading()) e_.variables_.importMap(sync.archive(), 1);
        else e_.variables_.exportPrefix(sync.archive(), "s.", 1);
        break;
      default:
        break;
    }
  }

  void restore(RestorePhase phase) override {
    if (phase == RestorePhase::Variables) {
      // g. and s. variables come from the global files, not from the slot.
      e_.services().save().loadGlobals();
      e_.setSystemVariables();
    } else if (phase == RestorePhase::Position) {
      for (CCaret& frame : e_.callStack_) {
        if (!frame.file.empty()) (void)e_.loadScript(frame.file);
        repair(frame);
      }
      if (!e_.caret_.file.empty()) (void)e_.loadScript(e_.caret_.file);
      // The place saved is found again in the current file as in the
      // frames it returns to.
      repair(e_.caret_);
      // The saved commands are replayed in this state; the engine resumes
      // when the last participant has rebuilt its part.
      e_.setState(STATE_RESTORING);
    }
  }

 private:
  void syncPlayModes(CStateSync& sync) {
    CModeSettings& modes = e_.modes_;
    sync.field(1, modes.autoModeAllowed);
    sync.field(72, e_.autoMode_);
    // Each indicator is kept with a flag that it is set.
    std::map<std::string, std::pair<bool, std::string>> indicators;
    for (const auto& [layer, id] : modes.indicatorLayers) indicators[layer] = {true, id};
    sync.field(19, indicators);
    if (sync.loading()) {
      modes.indicatorLayers.clear();
      for (const auto& [layer, indicator] : indicators) {
        if (indicator.first) modes.indicatorLayers[layer] = indicator.second;
      }
    }
    sync.field(2, e_.skipAllowed_);
    sync.field(73, e_.commandSkip_);
    sync.field(74, e_.controlSkip_);
    sync.field(65, *e_.keyConfig_);
    sync.field(36, e_.macroFiles_);
    sync.field(71, modes.alreadyRead);
    if (sync.loading()) {
      sync.field(3, e_.caret_);
      sync.field(4, e_.callStack_);
    } else {
      // Copies that carry the command at each place, found again by a load
      // in a script changed since; the running game keeps its own.
      CCaret caret = withStoredCommand(e_.caret_);
      std::deque<CCaret> stack;
      for (const CCaret& frame : e_.callStack_) stack.push_back(withStoredCommand(frame));
      sync.field(3, caret);
      sync.field(4, stack);
    }
    sync.field(6, modes.rclickEnabled);
    sync.field(51, modes.rclickFile);
    sync.field(7, modes.rclickMode);
    sync.field(8, modes.rclickDepth);
    sync.field(5, modes.autosaveMode);
    sync.field(9, e_.debugMode_);
    sync.field(39, e_.debugLevel_);
    sync.field(57, modes.stopByClick);
    sync.field(58, modes.stopByStop);
    sync.field(35, modes.voices);
    sync.field(68, modes.skipUnread);
  }

  // The frame with a copy of the command at its next index; none when its
  // file is not loaded or the index is past its end.
  CCaret withStoredCommand(const CCaret& frame) const {
    CCaret copy = frame;
    copy.stored = CScriptBlock();
    const CParsedScript* script = e_.script(frame.file);
    if (script && frame.index >= 0 && static_cast<size_t>(frame.index) < script->blocks.size()) {
      copy.stored = script->blocks[static_cast<size_t>(frame.index)];
    }
    return copy;
  }

  // A frame saved with a copy of its command finds that command again when
  // the script changed since: where it was, else the same command nearest
  // to that place (later first), so that lines added or removed above it
  // do not send the game back to an earlier command that looks alike.
  void repair(CCaret& frame) {
    if (frame.stored.name().empty()) return;
    const CParsedScript* script = e_.script(frame.file);
    const std::vector<CScriptBlock>* blocks = script ? &script->blocks : nullptr;
    const auto index = static_cast<size_t>(frame.index);
    const bool inside = blocks && frame.index >= 0 && index < blocks->size();
    if (inside && sameCommand((*blocks)[index], frame.stored)) return;
    if (inside) {
      for (size_t distance = 1; distance < blocks->size(); ++distance) {
        for (const bool later : {true, false}) {
          if (!later && distance > index) continue;
          const size_t at = later ? index + distance : index - distance;
          if (at >= blocks->size() || !sameCommand((*blocks)[at], frame.stored)) continue;
          e_.log(LOG_ERROR, gameText(kRepairedText) + frame.file + " index:" + std::to_string(frame.index) + "->" +
                                std::to_string(at));
          frame.index = static_cast<int32_t>(at);
          return;
        }
      }
    }
    e_.log(LOG_ERROR, gameText(kRepairFailedText) + frame.file + " index:" + std::to_string(frame.index));
  }

  static bool sameCommand(const CScriptBlock& a, const CScriptBlock& b) {
    return a.name() == b.name() && a.parameterViews() == b.parameterViews();
  }

  CVelmora& e_;
};

std::shared_ptr<IStateParticipant> CVelmora::makeCoreState() { return std::make_shared<CCoreState>(*this); }

void CVelmora::saveState(CTaggedArchive& archive, bool withBacklog) {
  modules_.stateParticipants().writeSlot(archive, withBacklog);
}

void CVelmora::restoreState(CTaggedArchive& archive) {
  (void)initialise();
  const CStateParticipants& participants = modules_.stateParticipants();
  participants.readSlot(archive);
  participants.restore();
  resume();
}
