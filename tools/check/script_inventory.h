#pragma once
// The scripts a game ships: every .iet file (any letter case) below the
// game folder, every .iet entry of the main archive with its patches, and of
// each other .pfs archive below the game folder as a per-folder archive
// ("bg.pfs" entry "x.iet" is the script "bg\x.iet").

#include <string>
#include <vector>

// Script names as the engine opens them ('\'-separated, in `encoding`), in
// byte order and without repeats. The current directory must be the game
// folder; `mainArchive` is its main archive (as packPath()). Archives that
// cannot be read are reported in `problems` (UTF-8) and skipped, except a
// main archive that `mayNotBeArchive` (the engine's own executable, which
// the engine tries last); so is the damage of those that can (a record
// table cut short, entries that reach past the archive's end).
std::vector<std::string> listGameScripts(const std::string& mainArchive, bool mayNotBeArchive, int encoding,
                                         std::vector<std::string>& problems);
