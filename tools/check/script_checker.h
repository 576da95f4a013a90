#pragma once
// Checks scripts the way the engine will load them: parser errors, jump /
// call commands whose literal target file or label does not exist, images
// and masks of lyc that the engine's image loaders cannot load, sounds of
// the music, effect and voice commands that no sound decoder plays (or
// introductions whose loop part will not follow), movies and animations of
// the video command that would not play, and commands that are
// neither the engine's nor a macro of the game.
// Values written with '$' are computed when the game runs and are not
// checked.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "script/command_declaration.h"
#include "script/parsed_script.h"

class CImageLoaders;
class CSoundLoaders;
class CIni;

// One problem; texts in the game's encoding.
struct CCheckFinding {
  std::string file;
  std::int32_t line = 0;
  std::string message;
};

class CScriptChecker {
 public:
  // Scripts are opened through the pack-aware file from the current
  // directory and parsed in `encoding` with `tagSettings` (may be nullptr).
  CScriptChecker(int encoding, std::shared_ptr<const CIni> tagSettings);

  // Reports commands that `declarationOf` does not know and which no macro
  // file defines as a label ("macro.iet" and every file a literal macroadd
  // of `scripts` adds), and, of the commands it knows, parameters they do
  // not take and required ones that are missing. Without this call
  // commands are not checked.
  using TDeclarationOf = std::function<const CCommandDeclaration*(const std::string& name)>;
  void checkCommands(TDeclarationOf declarationOf, const std::vector<std::string>& scripts);

  // The findings of the script `name` in line order; true when the script
  // cannot be read.
  bool check(const std::string& name, std::vector<CCheckFinding>& findings);

 private:
  // The parsed script a jump names, as the engine resolves it (the name, or
  // the name with ".iet"); nullptr when there is none.
  const CParsedScript* target(const std::string& name);

  // The findings of one lyc: its file when it does not load and the
  // command has no colour to fall back on, and its mask.
  void checkImages(const std::string& script, const CScriptBlock& block, std::vector<CCheckFinding>& found);
  // Whether the engine's loaders load `name`, and whether the picture is
  // 8-bit grey as masks must be (remembered per name).
  std::pair<bool, bool> loadImage(const std::string& name);

  // The findings of a command that plays a sound file.
  void checkSound(const std::string& script, const CScriptBlock& block, std::vector<CCheckFinding>& found);
  // The findings of a video command: its movie or animation file.
  void checkVideo(const std::string& script, const CScriptBlock& block, std::vector<CCheckFinding>& found);
  bool unknownCommand(const std::string& name);

  int encoding_;
  TDeclarationOf declarationOf_;
  std::vector<std::string> macroFiles_;
  std::shared_ptr<const CIni> tagSettings_;
  // Requested name → parsed script (nullopt: cannot be opened).
  std::map<std::string, std::optional<CParsedScript>> scripts_;
  std::shared_ptr<CImageLoaders> imageLoaders_;
  // Image name → loads (and is an 8-bit grey picture).
  std::map<std::string, std::pair<bool, bool>> images_;
  std::shared_ptr<CSoundLoaders> soundLoaders_;
  // Sound name → 0 plays, 1 does not load, 2 an introduction without its loop part.
  std::map<std::string, int> sounds_;
};
