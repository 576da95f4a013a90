/*
 * Ties the script's sound commands to two managers, one for music and one for effects. A frame's
 * update() moves the sounds on and raises queued finish handlers, while synchroniseVolumes()
 * carries script variables into the managers and drops ended effects. Beside what is playing,
 * keepMusic() and keepEffect() maintain records of commands, which sync() exchanges with a saved
 * game and restore() executes again.
 */
#include "sound/sound_service.h"

#include "script/interpreter.h"
#include "script/velmora_variables.h"
#include "sound/sound_loaders.h"

// The managers keep a reference to the device, so device_ is declared before them: it is built
// first and destroyed last.
CSoundService::CSoundService(IInterpreter& interpreter, std::unique_ptr<platform::ISoundDevice> device,
                             std::shared_ptr<CSoundLoaders> loaders)
    : device_(std::move(device)), interpreter_(interpreter), music_(loaders, *device_), effects_(loaders, *device_) {}

CSoundService::~CSoundService() = default;

int32_t CSoundService::effectHandle(const std::string& id) const {
  const auto found = effectIds_.find(id);
  return found == effectIds_.end() ? 0 : found->second;
}

bool CSoundService::isPlaying(const std::string& sound) {
  const int32_t handle = effectHandle(sound);
  return handle != 0 && effects_.state(handle) != CSoundPlayer::kStopped;
}

void CSoundService::setFinishCommand(const std::optional<std::string>& id, const CScriptBlock& command) {
  CSoundManager& manager = id ? effects_ : music_;
  const int32_t handle = id ? effectHandle(*id) : musicHandle_;
  // No callback can come from a sound that is not playing. If its failure was noted, the handler
  // is queued for the next update() instead, and an empty command withdraws it.
  if (handle == 0 || manager.state(handle) == CSoundPlayer::kStopped) {
    if (failed_.count(id) == 0) return;
    if (command.name().empty()) dueFinishes_.erase(id);
    else dueFinishes_[id] = command;
    return;
  }
  if (command.name().empty()) {
    manager.clearFinishCallback(handle);
    return;
  }
  // The callback owns a copy of the command and points at the interpreter, not at this service or
  // the caller's block.
  IInterpreter* interpreter = &interpreter_;
  manager.setFinishCallback(handle, [interpreter, command] { interpreter->runEventCommand(command); });
}

std::optional<CVarSoundState> CSoundService::music() {
  CVarSoundState state;
  state.playing = music_.state(musicHandle_) != CSoundPlayer::kStopped;
  // An unknown handle would give a gain of -1, so the state keeps its default instead.
  if (music_.exists(musicHandle_)) state.gain = music_.gain(musicHandle_, CSoundManager::kGainKey);
  state.pan = music_.pan(musicHandle_);
  return state;
}

std::optional<std::vector<CVarSoundState>> CSoundService::effects() {
  std::vector<CVarSoundState> all;
  for (const auto& [id, handle] : effectIds_) {
    CVarSoundState state;
    state.id = id;
    state.playing = effects_.state(handle) != CSoundPlayer::kStopped;
    if (effects_.exists(handle)) state.gain = effects_.gain(handle, CSoundManager::kGainKey);
    state.pan = effects_.pan(handle);
    all.push_back(state);
  }
  return all;
}

void CSoundService::reset() {
  musicFlag = false;
  musicCommand = CScriptBlock{};
  effectReplay.clear();
}

void CSoundService::sync(CStateSync& sync, SaveSection section) {
  if (section != SaveSection::SoundRecords) return;
  sync.field(53, effectReplay);
  // The flag has to be exchanged before it is tested, since field 29 takes part only when music is
  // kept.
  sync.field(28, musicFlag);
  if (musicFlag) sync.field(29, musicCommand);
}

void CSoundService::restore(RestorePhase phase) {
  if (phase == RestorePhase::Music && musicFlag) {
    interpreter_.execute(musicCommand, true);
  } else if (phase == RestorePhase::Effects) {
    // Executing a command may change effectReplay through keepEffect(), so the loop walks a copy.
    const auto effects = effectReplay;
    for (const auto& [id, command] : effects) interpreter_.execute(command, true);
  }
}

void CSoundService::update(uint32_t now) {
  device_->update(now);
  music_.updateAll();
  effects_.updateAll();
  std::map<std::optional<std::string>, CScriptBlock> due;
  // A handler may set further finish commands. They land in the emptied map and wait for the next
  // update(), which keeps this loop finite and its iterators valid.
  due.swap(dueFinishes_);
  for (const auto& [id, command] : due) interpreter_.runEventCommand(command);
}

void CSoundService::synchroniseVolumes() {
  // Failures noted before this point can no longer attract a finish handler; those already queued
  // stay in dueFinishes_.
  failed_.clear();
  CVelmoraVariables& variables = interpreter_.variables();
  const int32_t musicVolume = variables.getInt("s.bgmvol");
  if (musicVolume != music_.masterVolume()) music_.setMasterVolume(musicVolume);
  const int32_t effectVolume = variables.getInt("s.sevol");
  if (effectVolume != effects_.masterVolume()) effects_.setMasterVolume(effectVolume);
  for (auto it = effectIds_.begin(); it != effectIds_.end();) {
    const int32_t handle = it->second;
    if (effects_.state(handle) == CSoundPlayer::kStopped) {
      it = effectIds_.erase(it);
      continue;
    }
    // Without the variable the user gain is left as it is, not reset to 1000.
    if (variables.find("s.segain." + it->first)) {
      const int32_t gain = variables.getInt("s.segain." + it->first);
      if (gain != effects_.gain(handle, CSoundManager::kUserGainKey)) {
        effects_.setGain(handle, CSoundManager::kUserGainKey, gain, 0);
      }
    }
    ++it;
  }
}

// What is kept keeps the texts the script wrote.
void CSoundService::keepMusic(const CArguments& command) {
  const CScriptBlock& block = command.block();
  const std::string& name = block.name();
  if (name == "sfadeout" || name == "sstop") {
    musicFlag = false;
  } else if (name == "sfade" || name == "span") {
    const char* key = name == "sfade" ? "gain" : "pan";
    // With musicFlag off this change has no effect on a saved game: the command is neither saved
    // nor replayed, and the next looping start replaces it.
    musicCommand.set(key, block.get(key));
  } else {
    musicFlag = command.on("loop");
    if (musicFlag) musicCommand = block;
  }
}

void CSoundService::keepEffect(const CArguments& command) {
  const CScriptBlock& block = command.block();
  const std::string& name = block.name();
  const std::string id = command.text("id");
  if (name == "sefadeout" || name == "sestop") {
    effectReplay.erase(id);
  } else if (name == "sefade" || name == "sepan") {
    const auto kept = effectReplay.find(id);
    const char* key = name == "sefade" ? "gain" : "pan";
    // An id without a record is passed over, so a fade or pan cannot create one.
    if (kept != effectReplay.end()) kept->second.set(key, block.get(key));
  } else {
    effectReplay[id] = command.on("loop") ? block : CScriptBlock{};
  }
}
