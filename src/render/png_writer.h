#pragma once
// PNG encoding of 32-bit frames, for screenshots and snapshots.

#include <cstdint>
#include <string>

// Writes width x height pixels (B, G, R, X-or-A bytes in memory order, rows
// top down, pitchBytes apart) as an 8-bit PNG: RGB, or RGBA with the fourth
// byte as alpha when withAlpha. The name is an engine name in the game
// encoding (folders separated by '\' or '/'; an ASCII path works as it
// is; a UTF-8 path from the command line is converted with
// CCodePage::fromUtf8 first). A file that this call created is removed
// again when writing fails. Main thread only; true = failed.
[[nodiscard]] bool writePng(const std::string& path, const uint32_t* bgrx, int width, int height, int pitchBytes, bool withAlpha);
