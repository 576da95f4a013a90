#pragma once
// Finding and reading script files, as the script loader and the checker
// both do it: through the pack-aware file, by the name as written or with
// ".iet" added.

#include <memory>
#include <string>

#include "script/parsed_script.h"

class CIni;

// The whole of a game file (loose or packed) in `bytes`. False on success.
[[nodiscard]] bool readGameFile(const std::string& name, std::string& bytes);

// Reads the script `name`, or, when that cannot be opened, `name` + ".iet";
// in that case `name` becomes the name with ".iet". False on success.
[[nodiscard]] bool readScriptSource(std::string& name, std::string& bytes);

// Reads (as readScriptSource, `name` possibly getting ".iet") and parses a
// script in `encoding` with the line tags of `tagSettings` (nullptr: none).
// The errors carry the resolved name. False on success; true, with `script`
// left alone, when the file cannot be opened.
[[nodiscard]] bool parseScriptFile(std::string& name, int encoding, std::shared_ptr<const CIni> tagSettings,
                     CParsedScript& script);
