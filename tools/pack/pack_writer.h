#pragma once
// Writing pack archives (.pfs) in the layout the engine reads (see
// storage/pack_format.h): the index first, then the entry data in the order
// of the entry names.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "storage/pack_key.h"

struct CPackInput {
  std::string entryName;         // as stored: '\'-separated, bytes as given
  std::filesystem::path source;  // the file whose bytes the entry holds
};

struct CPackOptions {
  int version = 3;  // 0 to 3 for "pf0" to "pf3"
  TPackIndexKey key = defaultPackIndexKey();  // scrambles "pf3" indexes
  // Position of the archive's first byte in the file it ends up in (non-zero
  // when the archive follows a program). "pf1" to "pf3" offsets count from
  // the file's start, "pf0" offsets from the archive's.
  std::uint32_t start = 0;
};

// Every regular file under `folder` (recursively, following links to
// files), named relative to it with '\' between the parts and the bytes of
// the names on disk kept as they are, sorted in byte order. Files equivalent
// to one of `exclude` are left out. False on success.
bool collectPackInputs(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& exclude,
                       std::vector<CPackInput>& inputs, std::string& error);

// Writes an archive of `inputs` (in the given order) to `out`. False on
// success; otherwise `error` says why.
bool writePackArchive(std::ostream& out, const std::vector<CPackInput>& inputs, const CPackOptions& options,
                      std::string& error);

// The same into the file `archive`, which is replaced; nothing is left
// behind on failure.
bool writePackArchive(const std::filesystem::path& archive, const std::vector<CPackInput>& inputs,
                      const CPackOptions& options, std::string& error);

// Writes the file `output` (replaced; executable as `program` is): the
// bytes of `program`, an archive of `inputs` behind them, and the archive's
// start as the last four bytes, where the engine looks for the archive in
// its own program file. Nothing is left behind on failure. False on
// success.
bool writeBundledProgram(const std::filesystem::path& program, const std::filesystem::path& output,
                         const std::vector<CPackInput>& inputs, CPackOptions options, std::string& error);

// The number the next patch of `archive` gets: one above the highest patch
// that exists, 0 when there is none, -1 when patch 999 exists.
int nextPatchNumber(const std::filesystem::path& archive);
