#include "sound/sound_commands.h"

#include <string>

#include "script/log_level.h"
#include "script/module_host.h"
#include "script/velmora_variables.h"
#include "sound/sound_declarations.h"
#include "sound/sound_messages.h"
#include "sound/sound_service.h"
#include "storage/game_text.h"

namespace {


void reportFile(IInterpreter& e, const CScriptBlock& block) {
  e.log(LOG_ERROR, e.where(block) + "[" + block.name() + " file=\"" + block.get("file") + "\"] " + gameText(kSoundFileProblemMessage));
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

// Plays the new music on `handle` and records the command for a replay.
void startMusic(CSoundService& sound, int32_t handle, const CScriptBlock& block, const CArguments& arguments,
                int32_t fadeMs, bool replay) {
  const bool loop = arguments.on("loop");
  applyLevels(sound.musicManager(), handle, arguments);
  sound.musicManager().play(handle, fadeMs, loop);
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
  const int32_t handle = music.create(arguments.text("file"), false);
  if (handle == 0) {
    reportFile(e, block);
    return;
  }
  sound.setMusicHandles(handle, 0);
  checkLoopPart(e, music, handle, block);
  startMusic(sound, handle, block, arguments, arguments.integer("time"), replay);
}

void crossFade(IInterpreter& e, CSoundService& sound, const CArguments& arguments, const CScriptBlock& block,
               bool replay) {
  CSoundManager& music = sound.musicManager();
  const int32_t time = arguments.integer("time");
  music.stop(sound.previousMusicHandle(), 0);
  const int32_t previous = sound.musicHandle();
  const int32_t handle = music.create(arguments.text("file"), false);
  music.stop(previous, time);
  sound.setMusicHandles(handle, previous);
  if (handle == 0) {
    reportFile(e, block);
    return;
  }
  checkLoopPart(e, music, handle, block);
  startMusic(sound, handle, block, arguments, time, replay);
}

void playEffect(IInterpreter& e, CSoundService& sound, const CArguments& arguments, const CScriptBlock& block,
                bool replay) {
  CSoundManager& effects = sound.effectManager();
  const std::string id = arguments.text("id");
  effects.stop(sound.effectHandle(id), 0);
  if (arguments.integer("skippable") != 0 && e.isSkipping()) return;
  const bool loop = arguments.on("loop");
  const int32_t handle = effects.create(arguments.text("file"), !loop);
  if (handle == 0) {
    reportFile(e, block);
    return;
  }
  sound.setEffectHandle(id, handle);
  checkLoopPart(e, effects, handle, block);
  applyLevels(effects, handle, arguments);
  const std::string userGain = "s.segain." + id;
  if (e.variables().find(userGain)) {
    effects.setGain(handle, CSoundManager::kUserGainKey, e.variables().getInt(userGain), 0);
  }
  effects.play(handle, arguments.integer("time"), loop);
  if (!replay) sound.effectReplay[id] = loop ? block : CScriptBlock{};
}

// Enters `handler` under `name`; it reads its parameters by the command's
// declaration.
template <class THandler>
void enter(CModuleHost& engine, const char* name, THandler handler) {
  const CCommandDeclaration* declaration = &soundCommand(name);
  engine.registerCommand(name, [declaration, handler](IInterpreter& e, const CScriptBlock& block, bool replay) {
    handler(e, CArguments(*declaration, block), block, replay);
  });
}

}  // namespace

void registerSoundCommands(CModuleHost& engine, CSoundService& sound) {
  CSoundService* s = &sound;
  // The text module keeps a voice with its page; asked when the command runs.
  const CEngineServices* services = &engine.services();
  const auto music = [s](IInterpreter& e, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    playMusic(e, *s, arguments, block, replay);
  };
  enter(engine, "splay", music);
  enter(engine, "sfadein", music);
  const auto stopMusic = [s](IInterpreter&, const CArguments& arguments, const CScriptBlock&, bool replay) {
    s->musicManager().stop(s->musicHandle(), arguments.integer("time"));
    if (!replay) s->musicFlag = false;
  };
  enter(engine, "sfadeout", stopMusic);
  enter(engine, "sstop", stopMusic);
  enter(engine, "sxfade", [s](IInterpreter& e, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    crossFade(e, *s, arguments, block, replay);
  });
  enter(engine, "sfade", [s](IInterpreter&, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    s->musicManager().setGain(s->musicHandle(), CSoundManager::kGainKey, arguments.integer("gain"),
                              arguments.integer("time"));
    if (!replay) s->musicCommand.set("gain", block.get("gain"));
  });
  enter(engine, "span", [s](IInterpreter&, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    s->musicManager().setPan(s->musicHandle(), arguments.integer("pan"), arguments.integer("time"));
    if (!replay) s->musicCommand.set("pan", block.get("pan"));
  });

  const auto effect = [s](IInterpreter& e, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    playEffect(e, *s, arguments, block, replay);
  };
  enter(engine, "seplay", effect);
  enter(engine, "sefadein", effect);
  const auto stopEffect = [s](IInterpreter&, const CArguments& arguments, const CScriptBlock&, bool replay) {
    const std::string id = arguments.text("id");
    const int32_t handle = s->effectHandle(id);
    if (handle == 0) return;
    s->effectManager().stop(handle, arguments.integer("time"));
    if (!replay) s->effectReplay.erase(id);
  };
  enter(engine, "sefadeout", stopEffect);
  enter(engine, "sestop", stopEffect);
  enter(engine, "sefade", [s](IInterpreter&, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    const std::string id = arguments.text("id");
    const int32_t handle = s->effectHandle(id);
    if (handle == 0) return;
    s->effectManager().setGain(handle, CSoundManager::kGainKey, arguments.integer("gain"), arguments.integer("time"));
    if (!replay && s->effectReplay.count(id)) s->effectReplay[id].set("gain", block.get("gain"));
  });
  enter(engine, "sepan", [s](IInterpreter&, const CArguments& arguments, const CScriptBlock& block, bool replay) {
    const std::string id = arguments.text("id");
    const int32_t handle = s->effectHandle(id);
    if (handle == 0) return;
    s->effectManager().setPan(handle, arguments.integer("pan"), arguments.integer("time"));
    if (!replay && s->effectReplay.count(id)) s->effectReplay[id].set("pan", block.get("pan"));
  });

  // A voice is an effect that is not played again when a saved game is
  // restored.
  enter(engine, "voice", [s, services](IInterpreter& e, const CArguments& arguments, const CScriptBlock& block,
                                       bool replay) {
    if (replay) return;
    playEffect(e, *s, arguments, block, false);
    services->text().recordWithText(block);
  });
  enter(engine, "/voice", [services](IInterpreter&, const CArguments&, const CScriptBlock& block, bool replay) {
    if (!replay) services->text().recordWithText(block);
  });
}
