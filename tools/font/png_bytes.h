#pragma once
// PNG files in memory, for glyph records.

#include <cstdint>
#include <string>

// An 8-bit greyscale PNG of `pixels` (width x height bytes, rows top down);
// with `bgra` an RGBA PNG of 4-byte B, G, R, A pixels. Empty on failure.
std::string pngBytes(const std::uint8_t* pixels, int width, int height, bool bgra);
