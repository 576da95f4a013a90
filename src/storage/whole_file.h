#pragma once
// Reading an open file whole into memory, sized by the file's own length
// (for an archive entry, the bytes the archive really holds). A buffer that
// cannot be had is the read's failure, never an abort.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/file.h"

// Reads `file` from its current position to its end into `bytes`. False on
// success (`bytes` then holds what could be read); true, with `bytes`
// empty, when the memory for it cannot be allocated.
[[nodiscard]] bool readWholeFile(CFile& file, std::string& bytes);
[[nodiscard]] bool readWholeFile(CFile& file, std::vector<std::uint8_t>& bytes);
