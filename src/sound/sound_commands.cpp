#include "sound/sound_commands.h"

#include <optional>
#include <string>

#include "script/log_level.h"
#include "script/module_host.h"
#include "script/velmora_variables.h"
#include "sound/sound_declarations.h"
#include "sound/sound_messages.h"
#include "sound/sound_service.h"
#include "storage/game_text.h"

namespace {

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
void applyLevels(CSoundManager& manager, int32_t handle, const CArguments& arguments) {
  if (arguments.has("gain")) manager.setGain(handle, CSoundManager::kGainKey, arguments.integer("gain"), 0);
  if (arguments.has("pan")) manager.setPan(handle, arguments.integer("pan"), 0);
}

// Plays the new music on `handle` and records the command for a replay;
// a sound that delivers nothing is reported and removed.
void startMusic(IInterpreter& e, CSoundService& sound, int32_t handle, const CArguments& arguments,
                const CScriptBlock& block, int32_t fadeMs, bool replay) {
  const bool loop = arguments.on("loop");
  CSoundManager& music = sound.musicManager();
  checkLoopPart(e, music, handle, block);
  reportBreak(e, music, handle, block);
  applyLevels(music, handle, arguments);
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

void playMusic(IInterpreter& e, CSoundService& sound, const CArguments& arguments, const CScriptBlock& block,
               bool replay) {
  CSoundManager& music = sound.musicManager();
  music.stop(sound.musicHandle(), 0);
  music.stop(sound.previousMusicHandle(), 0);
  sound.setMusicHandles(0, 0);
  const int32_t handle = createSound(e, sound, music, std::nullopt, block, false);
  if (handle == 0) return;
  sound.setMusicHandles(handle, 0);
  startMusic(e, sound, handle, arguments, block, arguments.integer("time"), replay);
}

void crossFade(IInterpreter& e, CSoundService& sound, const CArguments& arguments, const CScriptBlock& block,
               bool replay) {
  CSoundManager& music = sound.musicManager();
  const int32_t time = arguments.integer("time");
  music.stop(sound.previousMusicHandle(), 0);
  const int32_t previous = sound.musicHandle();
  const int32_t handle = createSound(e, sound, music, std::nullopt, block, false);
  music.stop(previous, time);
  sound.setMusicHandles(handle, previous);
  if (handle == 0) return;
  startMusic(e, sound, handle, arguments, block, time, replay);
}

void playEffect(IInterpreter& e, CSoundService& sound, const CArguments& arguments, const CScriptBlock& block,
                bool replay) {
  CSoundManager& effects = sound.effectManager();
  const std::string id = arguments.text("id");
  effects.stop(sound.effectHandle(id), 0);
  if (arguments.integer("skippable") != 0 && e.isSkipping()) return;
  const bool loop = arguments.on("loop");
  const int32_t handle = createSound(e, sound, effects, id, block, !loop);
  if (handle == 0) return;
  sound.setEffectHandle(id, handle);
  checkLoopPart(e, effects, handle, block);
  reportBreak(e, effects, handle, block);
  applyLevels(effects, handle, arguments);
  const std::string userGain = "s.segain." + id;
  if (e.variables().find(userGain)) {
    effects.setGain(handle, CSoundManager::kUserGainKey, e.variables().getInt(userGain), 0);
  }
  if (effects.play(handle, arguments.integer("time"), loop)) {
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
  const auto enter = [&engine](const char* name, CModuleHost::TDeclaredHandler handler) {
    engine.registerCommand(soundCommand(name), std::move(handler));
  };
  const auto music = [s](IInterpreter& e, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    playMusic(e, *s, arguments, block, replay);
  };
  enter("splay", music);
  enter("sfadein", music);
  const auto stopMusic = [s](IInterpreter&, const CArguments& arguments, const CScriptBlock&, bool replay) {
    s->musicManager().stop(s->musicHandle(), arguments.integer("time"));
    if (!replay) s->musicFlag = false;
  };
  enter("sfadeout", stopMusic);
  enter("sstop", stopMusic);
  enter("sxfade", [s](IInterpreter& e, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    crossFade(e, *s, arguments, block, replay);
  });
  // The recorded music keeps the texts the script wrote.
  enter("sfade", [s](IInterpreter&, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    s->musicManager().setGain(s->musicHandle(), CSoundManager::kGainKey, arguments.integer("gain"),
                              arguments.integer("time"));
    if (!replay) s->musicCommand.set("gain", block.get("gain"));
  });
  enter("span", [s](IInterpreter&, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    s->musicManager().setPan(s->musicHandle(), arguments.integer("pan"), arguments.integer("time"));
    if (!replay) s->musicCommand.set("pan", block.get("pan"));
  });

  const auto effect = [s](IInterpreter& e, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    playEffect(e, *s, arguments, block, replay);
  };
  enter("seplay", effect);
  enter("sefadein", effect);
  const auto stopEffect = [s](IInterpreter&, const CArguments& arguments, const CScriptBlock&, bool replay) {
    const std::string id = arguments.text("id");
    const int32_t handle = s->effectHandle(id);
    if (handle == 0) return;
    s->effectManager().stop(handle, arguments.integer("time"));
    if (!replay) s->effectReplay.erase(id);
  };
  enter("sefadeout", stopEffect);
  enter("sestop", stopEffect);
  enter("sefade", [s](IInterpreter&, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    const std::string id = arguments.text("id");
    const int32_t handle = s->effectHandle(id);
    if (handle == 0) return;
    s->effectManager().setGain(handle, CSoundManager::kGainKey, arguments.integer("gain"), arguments.integer("time"));
    if (!replay && s->effectReplay.count(id)) s->effectReplay[id].set("gain", block.get("gain"));
  });
  enter("sepan", [s](IInterpreter&, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    const std::string id = arguments.text("id");
    const int32_t handle = s->effectHandle(id);
    if (handle == 0) return;
    s->effectManager().setPan(handle, arguments.integer("pan"), arguments.integer("time"));
    if (!replay && s->effectReplay.count(id)) s->effectReplay[id].set("pan", block.get("pan"));
  });

  // A voice is an effect that is not played again when a saved game is
  // restored.
  enter("voice", [s, services](IInterpreter& e, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    if (replay) return;
    playEffect(e, *s, arguments, block, false);
    services->text().recordWithText(block);
  });
  enter("/voice", [services](IInterpreter&, const CArguments&, const CScriptBlock& block, bool replay) {
    if (!replay) services->text().recordWithText(block);
  });
}
