#pragma once
// Reading archives back for the packer's list and extract commands, through
// the engine's own reader.

#include <filesystem>
#include <string>
#include <vector>

#include "storage/pack_file.h"

// The entries of `archive` (a path), with its patches merged unless
// `withPatches` is false. False on success.
bool readPackEntries(const std::string& archive, bool withPatches, CPackFile::TEntryList& entries, std::string& error);

// The damage found when `archive` and its patches were read, which the
// reader works around: one line for each record table that held fewer
// records than it announced, and for each of `entries` (read from them)
// that its index declared longer than its archive holds (the entries were
// cut to the archive's end). False when there is none.
bool reportArchiveDamage(const std::string& archive, const CPackFile::TEntryList& entries,
                         std::vector<std::string>& problems);

// Writes each entry to `folder`, its '\'-separated name turned into folders.
// Names that are empty, absolute, hold "." or ".." parts, '/' or NUL bytes
// are refused, so that an archive never writes outside `folder`. Every
// entry that cannot be written whole adds a line to `problems`. False when
// all entries were written.
bool extractPackEntries(const CPackFile::TEntryList& entries, const std::filesystem::path& folder,
                        std::vector<std::string>& problems);
