#include "sound/sound_commands.h"

#include <optional>
#include <string>

#include "script/log_level.h"
#include "script/module_host.h"
#include "script/velmora_variables.h"
#include "sound/sound_messages.h"
#include "sound/sound_service.h"
#include "storage/game_text.h"
#include "storage/text_fields.h"

namespace {


int32_t number(const CScriptBlock& block, const char* key) { return leadingInteger(block.get(key)); }

std::string fileProblem(IInterpreter& e, const CScriptBlock& block) {
  return e.where(block) + "[" + block.name() + " file=\"" + block.get("file") + "\"] " +
         gameText(kSoundFileProblemMessage);
}

// A sound that does not play: reported, and ended at once for a finish
// handler set on it (id: the effect's; none: the music).
void reportFile(IInterpreter& e, CSoundService& sound, const std::optional<std::string>& id, const CScriptBlock& block) {
  e.log(LOG_ERROR, fileProblem(e, block));
  sound.noteFailed(id);
}

// The handle of the command's new sound; 0 after reporting why there is
// none.
int32_t createSound(IInterpreter& e, CSoundService& sound, CSoundManager& manager, const std::optional<std::string>& id,
                    const CScriptBlock& block, bool wholeBuffer) {
  bool overBudget = false;
  const int32_t handle = manager.create(block.get("file"), wholeBuffer, &overBudget);
  if (handle != 0) return handle;
  if (!overBudget) {
    reportFile(e, sound, id, block);
    return 0;
  }
  if (!sound.budgetReported) {
    sound.budgetReported = true;
    e.log(LOG_ERROR, e.where(block) + "[" + block.name() + " file=\"" + block.get("file") + "\"] " +
                         gameText(kSoundBudgetMessage));
  }
  sound.noteFailed(id);
  return 0;
}

// A sound whose data breaks off while it plays is reported at the command
// that started it.
void reportBreak(IInterpreter& e, CSoundManager& manager, int32_t handle, const CScriptBlock& block) {
  IInterpreter* engine = &e;
  manager.setFailureCallback(handle, [engine, text = fileProblem(e, block)] { engine->log(LOG_ERROR, text); });
}

// An introduction whose loop part will not follow: it plays once.
void checkLoopPart(IInterpreter& e, CSoundManager& manager, int32_t handle, const CScriptBlock& block) {
  if (manager.continuationMissing(handle)) {
    e.log(LOG_ERROR, e.where(block) + "[" + block.name() + " file=\"" + block.get("file") + "\"] " + gameText(kSoundLoopPartMessage));
  }
}

// The gain and pan parameters that are present, applied at once.
void applyLevels(CSoundManager& manager, int32_t handle, const CScriptBlock& block) {
  if (block.has("gain")) manager.setGain(handle, CSoundManager::kGainKey, number(block, "gain"), 0);
  if (block.has("pan")) manager.setPan(handle, number(block, "pan"), 0);
}

// Plays the new music on `handle` and records the command for a replay;
// a sound that delivers nothing is reported and removed.
void startMusic(IInterpreter& e, CSoundService& sound, int32_t handle, const CScriptBlock& block, int32_t fadeMs,
                bool replay) {
  const bool loop = block.get("loop", "1") != "0";
  CSoundManager& music = sound.musicManager();
  checkLoopPart(e, music, handle, block);
  reportBreak(e, music, handle, block);
  applyLevels(music, handle, block);
  if (music.play(handle, fadeMs, loop)) {
    music.stop(handle, 0);
    sound.setMusicHandles(0, sound.previousMusicHandle());
    reportFile(e, sound, std::nullopt, block);
    return;
  }
  if (replay) return;
  sound.musicFlag = loop;
  if (loop) sound.musicCommand = block;
}

void playMusic(IInterpreter& e, CSoundService& sound, const CScriptBlock& block, bool replay) {
  CSoundManager& music = sound.musicManager();
  music.stop(sound.musicHandle(), 0);
  music.stop(sound.previousMusicHandle(), 0);
  sound.setMusicHandles(0, 0);
  const int32_t handle = createSound(e, sound, music, std::nullopt, block, false);
  if (handle == 0) return;
  sound.setMusicHandles(handle, 0);
  startMusic(e, sound, handle, block, number(block, "time"), replay);
}

void crossFade(IInterpreter& e, CSoundService& sound, const CScriptBlock& block, bool replay) {
  CSoundManager& music = sound.musicManager();
  const int32_t time = number(block, "time");
  music.stop(sound.previousMusicHandle(), 0);
  const int32_t previous = sound.musicHandle();
  const int32_t handle = createSound(e, sound, music, std::nullopt, block, false);
  music.stop(previous, time);
  sound.setMusicHandles(handle, previous);
  if (handle == 0) return;
  startMusic(e, sound, handle, block, time, replay);
}

void playEffect(IInterpreter& e, CSoundService& sound, const CScriptBlock& block, bool replay) {
  CSoundManager& effects = sound.effectManager();
  const std::string id = block.get("id");
  effects.stop(sound.effectHandle(id), 0);
  if (number(block, "skippable") != 0 && e.isSkipping()) return;
  const bool loop = block.has("loop") && block.get("loop") != "0";
  const int32_t handle = createSound(e, sound, effects, id, block, !loop);
  if (handle == 0) return;
  sound.setEffectHandle(id, handle);
  checkLoopPart(e, effects, handle, block);
  reportBreak(e, effects, handle, block);
  applyLevels(effects, handle, block);
  const std::string userGain = "s.segain." + id;
  if (e.variables().find(userGain)) {
    effects.setGain(handle, CSoundManager::kUserGainKey, e.variables().getInt(userGain), 0);
  }
  if (effects.play(handle, number(block, "time"), loop)) {
    effects.stop(handle, 0);
    reportFile(e, sound, id, block);
    return;
  }
  if (!replay) sound.effectReplay[id] = loop ? block : CScriptBlock{};
}

}  // namespace

void registerSoundCommands(CModuleHost& engine, CSoundService& sound) {
  CSoundService* s = &sound;
  // The text module keeps a voice with its page; asked when the command runs.
  const CEngineServices* services = &engine.services();
  const auto music = [s](IInterpreter& e, const CScriptBlock& block, bool replay) { playMusic(e, *s, block, replay); };
  engine.registerCommand("splay", music);
  engine.registerCommand("sfadein", music);
  const auto stopMusic = [s](IInterpreter&, const CScriptBlock& block, bool replay) {
    s->musicManager().stop(s->musicHandle(), number(block, "time"));
    if (!replay) s->musicFlag = false;
  };
  engine.registerCommand("sfadeout", stopMusic);
  engine.registerCommand("sstop", stopMusic);
  engine.registerCommand("sxfade",
                         [s](IInterpreter& e, const CScriptBlock& block, bool replay) { crossFade(e, *s, block, replay); });
  engine.registerCommand("sfade", [s](IInterpreter&, const CScriptBlock& block, bool replay) {
    s->musicManager().setGain(s->musicHandle(), CSoundManager::kGainKey, number(block, "gain"), number(block, "time"));
    if (!replay) s->musicCommand.set("gain", block.get("gain"));
  });
  engine.registerCommand("span", [s](IInterpreter&, const CScriptBlock& block, bool replay) {
    s->musicManager().setPan(s->musicHandle(), number(block, "pan"), number(block, "time"));
    if (!replay) s->musicCommand.set("pan", block.get("pan"));
  });

  const auto effect = [s](IInterpreter& e, const CScriptBlock& block, bool replay) { playEffect(e, *s, block, replay); };
  engine.registerCommand("seplay", effect);
  engine.registerCommand("sefadein", effect);
  const auto stopEffect = [s](IInterpreter&, const CScriptBlock& block, bool replay) {
    const std::string id = block.get("id");
    const int32_t handle = s->effectHandle(id);
    if (handle == 0) return;
    s->effectManager().stop(handle, number(block, "time"));
    if (!replay) s->effectReplay.erase(id);
  };
  engine.registerCommand("sefadeout", stopEffect);
  engine.registerCommand("sestop", stopEffect);
  engine.registerCommand("sefade", [s](IInterpreter&, const CScriptBlock& block, bool replay) {
    const std::string id = block.get("id");
    const int32_t handle = s->effectHandle(id);
    if (handle == 0) return;
    s->effectManager().setGain(handle, CSoundManager::kGainKey, number(block, "gain"), number(block, "time"));
    if (!replay && s->effectReplay.count(id)) s->effectReplay[id].set("gain", block.get("gain"));
  });
  engine.registerCommand("sepan", [s](IInterpreter&, const CScriptBlock& block, bool replay) {
    const std::string id = block.get("id");
    const int32_t handle = s->effectHandle(id);
    if (handle == 0) return;
    s->effectManager().setPan(handle, number(block, "pan"), number(block, "time"));
    if (!replay && s->effectReplay.count(id)) s->effectReplay[id].set("pan", block.get("pan"));
  });

  // A voice is an effect that is not played again when a saved game is
  // restored.
  engine.registerCommand("voice", [s, services](IInterpreter& e, const CScriptBlock& block, bool replay) {
    if (replay) return;
    playEffect(e, *s, block, false);
    services->text().recordWithText(block);
  });
  engine.registerCommand("/voice", [services](IInterpreter&, const CScriptBlock& block, bool replay) {
    if (!replay) services->text().recordWithText(block);
  });
}
