/*
 * Turns script blocks into findings by trying what they name: files are loaded, jump targets
 * parsed, command names looked up. Control enters through check, which walks the blocks of one
 * script and hands them to the image, sound, video and command tests. Scripts, images and sounds
 * are remembered by name for the checker's lifetime, failures included, so a file changed in
 * between is not read again. checkCommands has to run before check, since without its lookup
 * command names and parameters pass unexamined.
 */
#include "check/script_checker.h"

#include <algorithm>

#include "display/layer_messages.h"
#include "render/engine_image_loaders.h"
#include "render/image_loaders.h"
#include "render/memory_surface.h"
#include "script/control_messages.h"
#include "script/script_source.h"
#include "sound/engine_sound_loaders.h"
#include "sound/sound_loaders.h"
#include "sound/sound_messages.h"
#include "storage/game_text.h"
#include "video/video_files.h"

CScriptChecker::CScriptChecker(int encoding, std::shared_ptr<const CIni> tagSettings)
    : encoding_(encoding), tagSettings_(std::move(tagSettings)), imageLoaders_(makeEngineImageLoaders()),
      soundLoaders_(makeEngineSoundLoaders()) {}

// The pair is (loads, usable as mask). A picture that loads with a format other than 0 gives
// (true, false): good as a file, reported as a mask.
std::pair<bool, bool> CScriptChecker::loadImage(const std::string& name) {
  auto found = images_.find(name);
  if (found == images_.end()) {
    CSurface picture;
    const bool loads = !imageLoaders_->loadFile(&picture, name);
    found = images_.emplace(name, std::pair{loads, loads && picture.getFormat() == 0}).first;
  }
  return found->second;
}

void CScriptChecker::checkImages(const std::string& script, const CScriptBlock& block,
                                 std::vector<CCheckFinding>& found) {
  // True unless the value starts with '$'; rfind from position 0 can match only at the start.
  auto literal = [&](const char* key) { return block.get(key).rfind('$', 0) != 0; };
  auto report = [&](const char* key) {
    found.push_back({script, block.line(),
                     "[" + block.name() + " " + key + "=\"" + block.get(key) + "\"] " + gameText(kLayerFileNotFoundMessage)});
  };
  // All three parameters are needed to excuse an image that does not load; the mask is tested
  // regardless.
  const bool colourFallback = block.has("width") && block.has("height") && block.has("color");
  if (literal("file") && !colourFallback && !loadImage(block.get("file")).first) report("file");
  if (block.has("mask") && literal("mask") && !loadImage(block.get("mask")).second) report("mask");
}

void CScriptChecker::checkSound(const std::string& script, const CScriptBlock& block,
                                std::vector<CCheckFinding>& found) {
  const std::string name = block.get("file");
  if (name.rfind('$', 0) == 0) return;
  auto known = sounds_.find(name);
  if (known == sounds_.end()) {
    const std::unique_ptr<ISound> sound = soundLoaders_->load(name);
    // The null test must come first, because continuationMissing is called on the loaded sound.
    known = sounds_.emplace(name, !sound ? 1 : sound->continuationMissing() ? 2 : 0).first;
  }
  if (known->second == 0) return;
  found.push_back({script, block.line(),
                   "[" + block.name() + " file=\"" + name + "\"] " +
                       gameText(known->second == 1 ? kSoundFileProblemMessage : kSoundLoopPartMessage)});
}

void CScriptChecker::checkVideo(const std::string& script, const CScriptBlock& block,
                                std::vector<CCheckFinding>& found) {
  const std::string name = block.get("file");
  if (name.rfind('$', 0) == 0) return;
  // The presence of id, whatever its value, selects which kind of video file is tested.
  const std::string problem = videoFileProblem(name, block.has("id"));
  if (problem.empty()) return;
  found.push_back({script, block.line(), "[video file=\"" + name + "\"] " + gameText(problem)});
}

void CScriptChecker::checkCommands(TDeclarationOf declarationOf, const std::vector<std::string>& scripts) {
  declarationOf_ = std::move(declarationOf);
  // Starts the list afresh, so a second call drops the macro files gathered by the first.
  macroFiles_ = {"macro.iet"};
  for (const std::string& name : scripts) {
    const CParsedScript* script = target(name);
    if (!script) continue;
    for (const CScriptBlock& block : script->blocks) {
      const std::string file = block.get("file");
      if (block.name() != "macroadd" || file.empty() || file[0] == '$') continue;
      // Keeps each file once, however many scripts add it.
      if (std::find(macroFiles_.begin(), macroFiles_.end(), file) == macroFiles_.end()) macroFiles_.push_back(file);
    }
  }
}

bool CScriptChecker::unknownCommand(const std::string& name) {
  // Names of the parser's own jumps begin with a vertical tab.
  if (!declarationOf_ || name.empty() || name[0] == '\v' || declarationOf_(name)) return false;
  // A macro file that cannot be read is passed over, so commands defined only there count as
  // unknown.
  for (const std::string& file : macroFiles_) {
    const CParsedScript* macros = target(file);
    if (macros && macros->labels.count(name)) return false;
  }
  return true;
}

// The pointer stays valid while further scripts are added, because std::map does not move its
// elements; check relies on this when it resolves jumps in mid-walk.
const CParsedScript* CScriptChecker::target(const std::string& name) {
  auto found = scripts_.find(name);
  if (found == scripts_.end()) {
    std::string resolved = name;
    CParsedScript script;
    std::optional<CParsedScript> entry;
    // parseScriptFile returns true on failure; the entry then stays empty and later calls give
    // nullptr without another attempt.
    if (!parseScriptFile(resolved, encoding_, tagSettings_, script)) entry = std::move(script);
    found = scripts_.emplace(name, std::move(entry)).first;
  }
  return found->second ? &*found->second : nullptr;
}

bool CScriptChecker::check(const std::string& name, std::vector<CCheckFinding>& findings) {
  const CParsedScript* script = target(name);
  if (!script) return true;
  // Collected apart from findings so that the sort below touches this script alone.
  std::vector<CCheckFinding> found;
  for (const CScriptError& error : script->errors) found.push_back({name, error.line, error.message});

  for (const CScriptBlock& block : script->blocks) {
    if (unknownCommand(block.name())) {
      found.push_back({name, block.line(), "[" + block.name() + "] " + gameText(kUnknownCommandMessage)});
    } else if (const CCommandDeclaration* declaration = declarationOf_ ? declarationOf_(block.name()) : nullptr) {
      for (std::string& problem : parameterProblems(*declaration, block)) {
        found.push_back({name, block.line(), std::move(problem)});
      }
    }
    if (block.name() == "lyc") checkImages(name, block, found);
    if (block.name() == "video") checkVideo(name, block, found);
    for (const char* command : kSoundFileCommands) {
      if (block.name() == command) checkSound(name, block, found);
    }
    if (block.name() != "jump" && block.name() != "call") continue;
    const std::string file = block.get("file");
    const std::string label = block.get("label");
    // One computed value skips the whole test: with file=a.iet label=$x, not even a.iet is looked
    // for.
    if ((!file.empty() && file[0] == '$') || (!label.empty() && label[0] == '$')) continue;
    // Without a file the jump stays in this script: [jump label=end] in main.iet needs the label
    // end in main.iet.
    const std::string targetName = file.empty() ? name : file;
    const CParsedScript* destination = target(targetName);
    if (destination && (label.empty() || destination->labels.count(label))) continue;
    found.push_back({name, block.line(),
                     "[" + block.name() + " file=\"" + targetName + "\" label=\"" + label + "\"] " +
                         gameText(kLocationNotFoundMessage)});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const CCheckFinding& a, const CCheckFinding& b) { return a.line < b.line; });
  findings.insert(findings.end(), found.begin(), found.end());
  return false;
}
