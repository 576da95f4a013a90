/*
 * Connects the sound commands to two sound managers, one for music and one for effects, while the
 * service holds the handles that say which sound is current. A command that starts a sound
 * replaces its predecessor, notes the new handle, sets up error reports and levels, and plays
 * last. A sound that fails to start is passed to noteFailed and answered with Keep::Nothing;
 * Keep::Tag is the answer for one that took effect. Handle 0 means no sound.
 */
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
  // The budget message is logged once while budgetReported stays set. Later refusals are silent in
  // the log but still reach noteFailed, so a finish handler does not wait for a sound that did not
  // start.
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
  // The text is built now and captured by value, because the callback can run after the command
  // has returned and its block may be gone. The interpreter is captured as a pointer and must
  // outlive the sound.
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

// Plays the new music on `handle`; a sound that delivers nothing is
// reported and removed.
Keep startMusic(IInterpreter& e, CSoundService& sound, int32_t handle, const CArguments& arguments, int32_t fadeMs) {
  const CScriptBlock& block = arguments.block();
  CSoundManager& music = sound.musicManager();
  checkLoopPart(e, music, handle, block);
  reportBreak(e, music, handle, block);
  applyLevels(music, handle, arguments);
  if (music.play(handle, fadeMs, arguments.on("loop"))) {
    music.stop(handle, 0);
    // The previous handle stays noted, since that music may still be fading out: after a failed
    // cross-fade from 4 to 5 the handles go from (5, 4) to (0, 4).
    sound.setMusicHandles(0, sound.previousMusicHandle());
    reportFile(e, sound, std::nullopt, block);
    return Keep::Nothing;
  }
  return Keep::Tag;
}

Keep playMusic(IInterpreter& e, CSoundService& sound, const CArguments& arguments) {
  CSoundManager& music = sound.musicManager();
  // Both stops come before the new sound is created, so the old buffers no longer count against
  // the budget. The time of 0 also cuts music still fading out of an earlier cross-fade.
  music.stop(sound.musicHandle(), 0);
  music.stop(sound.previousMusicHandle(), 0);
  sound.setMusicHandles(0, 0);
  const int32_t handle = createSound(e, sound, music, std::nullopt, arguments.block(), false);
  if (handle == 0) return Keep::Nothing;
  sound.setMusicHandles(handle, 0);
  return startMusic(e, sound, handle, arguments, arguments.integer("time"));
}

Keep crossFade(IInterpreter& e, CSoundService& sound, const CArguments& arguments) {
  CSoundManager& music = sound.musicManager();
  const int32_t time = arguments.integer("time");
  // Music left from an earlier cross-fade is cut, so that no more than two overlap. With handles
  // (4, 2) and a time of 500, 2 ends at once, 4 fades out over 500 ms while the new 5 fades in,
  // and the handles become (5, 4).
  music.stop(sound.previousMusicHandle(), 0);
  const int32_t previous = sound.musicHandle();
  const int32_t handle = createSound(e, sound, music, std::nullopt, arguments.block(), false);
  music.stop(previous, time);
  // Noted even when the handle is 0: the old music fades out all the same and no music is current
  // afterwards.
  sound.setMusicHandles(handle, previous);
  if (handle == 0) return Keep::Nothing;
  return startMusic(e, sound, handle, arguments, time);
}

Keep playEffect(IInterpreter& e, CSoundService& sound, const CArguments& arguments) {
  const CScriptBlock& block = arguments.block();
  CSoundManager& effects = sound.effectManager();
  const std::string id = arguments.text("id");
  // The id admits one effect at a time. The old one ends even when the skip test below then keeps
  // the new one from playing.
  effects.stop(sound.effectHandle(id), 0);
  if (arguments.integer("skippable") != 0 && e.isSkipping()) return Keep::Nothing;
  const bool loop = arguments.on("loop");
  const int32_t handle = createSound(e, sound, effects, id, block, !loop);
  if (handle == 0) return Keep::Nothing;
  sound.setEffectHandle(id, handle);
  checkLoopPart(e, effects, handle, block);
  reportBreak(e, effects, handle, block);
  applyLevels(effects, handle, arguments);
  const std::string userGain = "s.segain." + id;
  // getInt() answers 0 for an unknown name, so without this test an effect lacking the variable
  // would get a gain of 0 instead of the default 1000. The separate key keeps the user's setting
  // apart from the gain that sefade changes.
  if (e.variables().find(userGain)) {
    effects.setGain(handle, CSoundManager::kUserGainKey, e.variables().getInt(userGain), 0);
  }
  if (effects.play(handle, arguments.integer("time"), loop)) {
    effects.stop(handle, 0);
    reportFile(e, sound, id, block);
    return Keep::Nothing;
  }
  return Keep::Tag;
}

}  // namespace

void registerSoundCommands(CModuleHost& engine, CSoundService& sound) {
  // The handlers keep this pointer, so the service must live as long as they can be called.
  CSoundService* s = &sound;
  engine.keepRecords(ReplayRecord::Music, [s](const CArguments& command) { s->keepMusic(command); });
  engine.keepRecords(ReplayRecord::Effect, [s](const CArguments& command) { s->keepEffect(command); });
  const auto enter = [&engine](const char* name, auto handler) { engine.registerCommand(soundCommand(name), handler); };
  const auto music = [s](IInterpreter& e, const CArguments& arguments, bool) { return playMusic(e, *s, arguments); };
  // One handler serves both: splay without a time gets the declared 0 and starts without a fade.
  enter("splay", music);
  enter("sfadein", music);
  const auto stopMusic = [s](IInterpreter&, const CArguments& arguments, bool) {
    s->musicManager().stop(s->musicHandle(), arguments.integer("time"));
  };
  enter("sfadeout", stopMusic);
  enter("sstop", stopMusic);
  enter("sxfade", [s](IInterpreter& e, const CArguments& arguments, bool) { return crossFade(e, *s, arguments); });
  enter("sfade", [s](IInterpreter&, const CArguments& arguments, bool) {
    // This change goes under kGainKey, while the fades of play() and stop() use kFadeKey, so it
    // does not cancel a running fade.
    s->musicManager().setGain(s->musicHandle(), CSoundManager::kGainKey, arguments.integer("gain"),
                              arguments.integer("time"));
  });
  enter("span", [s](IInterpreter&, const CArguments& arguments, bool) {
    s->musicManager().setPan(s->musicHandle(), arguments.integer("pan"), arguments.integer("time"));
  });

  const auto effect = [s](IInterpreter& e, const CArguments& arguments, bool) { return playEffect(e, *s, arguments); };
  enter("seplay", effect);
  enter("sefadein", effect);
  // The changes of an effect that is not playing are not kept.
  const auto stopEffect = [s](IInterpreter&, const CArguments& arguments, bool) {
    const int32_t handle = s->effectHandle(arguments.text("id"));
    if (handle == 0) return Keep::Nothing;
    s->effectManager().stop(handle, arguments.integer("time"));
    return Keep::Tag;
  };
  enter("sefadeout", stopEffect);
  enter("sestop", stopEffect);
  enter("sefade", [s](IInterpreter&, const CArguments& arguments, bool) {
    const int32_t handle = s->effectHandle(arguments.text("id"));
    if (handle == 0) return Keep::Nothing;
    s->effectManager().setGain(handle, CSoundManager::kGainKey, arguments.integer("gain"), arguments.integer("time"));
    return Keep::Tag;
  });
  enter("sepan", [s](IInterpreter&, const CArguments& arguments, bool) {
    const int32_t handle = s->effectHandle(arguments.text("id"));
    if (handle == 0) return Keep::Nothing;
    s->effectManager().setPan(handle, arguments.integer("pan"), arguments.integer("time"));
    return Keep::Tag;
  });

  // A voice is an effect that is not played again when a saved game is
  // restored; it is kept with its page.
  enter("voice", [s](IInterpreter& e, const CArguments& arguments, bool replay) {
    if (!replay) playEffect(e, *s, arguments);
  });
  // The closing tag changes nothing: the voice plays on past it.
  enter("/voice", [](IInterpreter&, const CArguments&, bool) {});
}
