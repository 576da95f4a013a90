#pragma once
// Builds a pre-rendered font file (.rft) from a font file: one glyph image
// for each code of the version's ranges that the font has, each as wide as
// the glyph's advance and as tall as the size.

#include <cstdint>
#include <string>
#include <vector>

#include "text/rft_format.h"

struct CRftBuild {
  int version = 3;
  bool utf8 = true;      // version 3: index Unicode (else Shift_JIS)
  bool colour = false;   // 32-bit BGRA glyph images (version 2 always)
  std::uint32_t colourRgb = 0xFFFFFF;  // glyph colour of colour images
  std::uint8_t size = 24;
  std::vector<CRftRange> only;  // codes to render; empty: every code
};

// Renders `fontFile` into `out`. True on failure, with the reason in
// `error`; `glyphs` counts the records written.
bool buildRft(const std::string& fontFile, const CRftBuild& build, std::string& out, std::uint32_t& glyphs,
              std::string& error);

// What --list shows of an .rft file.
struct CRftSummary {
  int version = -1;
  std::string header;       // version 3: the header text
  std::uint32_t entries = 0;  // index entries of the version
  std::uint32_t codes = 0;    // entries with a record inside the file
  std::uint32_t broken = 0;   // entries pointing past the end of the file
};

// True when the bytes are no .rft file or the index is cut short.
bool summariseRft(const std::string& bytes, CRftSummary& summary, std::string& error);
