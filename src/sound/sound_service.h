#pragma once
// The engine's sound: the music channel (one track, with the track fading
// out during a cross-fade) and the effects by id, over two managers that
// share the loaders and the device; the replay records of the commands;
// the handlers raised when a sound ends; and what the interpreter asks.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/sound_device.h"
#include "script/engine_services.h"
#include "script/state_participant.h"
#include "script/script_block.h"
#include "sound/sound_manager.h"

class CSoundLoaders;
class CArguments;
class IInterpreter;

class CSoundService : public ISoundService, public IStateParticipant {
 public:
  CSoundService(IInterpreter& interpreter, std::unique_ptr<platform::ISoundDevice> device,
                std::shared_ptr<CSoundLoaders> loaders);
  ~CSoundService() override;

  // ISoundService.
  bool isPlaying(const std::string& sound) override;
  void setFinishCommand(const std::optional<std::string>& id, const CScriptBlock& command) override;
  std::optional<CVarSoundState> music() override;
  std::optional<std::vector<CVarSoundState>> effects() override;

  // IStateParticipant: the music and effect commands a saved game plays
  // again (what plays goes on through a reset).
  void reset() override;
  void sync(CStateSync& sync, SaveSection section) override;
  void restore(RestorePhase phase) override;

  // Per frame: the device takes the time passed, every buffer is refilled.
  void update(uint32_t now);
  // Per frame: master volumes from s.bgmvol and s.sevol, user gains from
  // s.segain.<id>; effects that ended leave the id map.
  void synchroniseVolumes();

  // The device every sound plays through (a movie's too).
  platform::ISoundDevice& device() { return *device_; }

  CSoundManager& musicManager() { return music_; }
  CSoundManager& effectManager() { return effects_; }
  int32_t musicHandle() const { return musicHandle_; }
  int32_t previousMusicHandle() const { return previousHandle_; }
  void setMusicHandles(int32_t current, int32_t previous) {
    musicHandle_ = current;
    previousHandle_ = previous;
  }
  // The effect playing under an id; 0 when none.
  int32_t effectHandle(const std::string& id) const;
  void setEffectHandle(const std::string& id, int32_t handle) { effectIds_[id] = handle; }
  // The sound of this id (none: the music) did not play. Until the next
  // synchronisation it counts as a sound that has just ended: a finish
  // handler set on it is raised at the next update.
  void noteFailed(const std::optional<std::string>& id) { failed_.insert(id); }

  // The refusal of a sound for its buffer's memory was said.
  bool budgetReported = false;

  // Keeps a music or effect command for a saved game to play again: the
  // looping music (a stop forgets it; sfade and span change what is kept),
  // each looping effect by id (a stop forgets it; sefade and sepan change
  // it).
  void keepMusic(const CArguments& command);
  void keepEffect(const CArguments& command);

  // What a saved game replays.
  bool musicFlag = false;
  CScriptBlock musicCommand;
  std::map<std::string, CScriptBlock> effectReplay;

 private:
  std::unique_ptr<platform::ISoundDevice> device_;
  IInterpreter& interpreter_;
  CSoundManager music_;
  CSoundManager effects_;
  int32_t musicHandle_ = 0;
  int32_t previousHandle_ = 0;
  std::map<std::string, int32_t> effectIds_;
  std::set<std::optional<std::string>> failed_;
  std::map<std::optional<std::string>, CScriptBlock> dueFinishes_;
};
