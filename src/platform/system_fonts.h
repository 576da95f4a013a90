#pragma once
// The fonts installed on the system, as the system's font configuration
// knows them (fontconfig on Linux). Names are UTF-8. Main thread only.

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct CSystemFontFace {
  std::string family;  // the face's first family name
  std::string file;    // path of the font file
  int index = 0;       // face index inside the file
  bool fixedPitch = false;
};

// The installed face with this family name (any of its names, letter case
// ignored), regular style preferred; nullopt when no face has the name. No
// substitution happens here.
std::optional<CSystemFontFace> findFontFamily(const std::string& family);

// The face the system picks for Japanese text: a mincho (serif) face when
// `serif`, else a gothic one; nullopt when no installed face covers
// Japanese.
std::optional<CSystemFontFace> findJapaneseFont(bool serif);

// Every installed face that covers Japanese, one entry per family, ordered
// by family name (byte order).
std::vector<CSystemFontFace> japaneseFonts();

}  // namespace platform
