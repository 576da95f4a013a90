#pragma once
// Checks scripts the way the engine will load them: parser errors, and
// jump / call commands whose literal target file or label does not exist.
// Targets written with '$' are computed when the game runs and are not
// checked.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script/parsed_script.h"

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

  // The findings of the script `name` in line order; true when the script
  // cannot be read.
  bool check(const std::string& name, std::vector<CCheckFinding>& findings);

 private:
  // The parsed script a jump names, as the engine resolves it (the name, or
  // the name with ".iet"); nullptr when there is none.
  const CParsedScript* target(const std::string& name);

  int encoding_;
  std::shared_ptr<const CIni> tagSettings_;
  // Requested name → parsed script (nullopt: cannot be opened).
  std::map<std::string, std::optional<CParsedScript>> scripts_;
};
