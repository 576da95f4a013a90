/*
 * Maps Windows face names to installed faces by a linear search that disregards letter case, and
 * recognises mincho faces from the mapped name. A name outside the table passes through unchanged,
 * so both lookups take any string, an empty one included.
 */
#include "text/system_face_names.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

struct CFaceName {
  std::string_view windows;
  std::string_view installed;
};

// The gothic and mincho faces, their proportional forms and the UI face, in
// the Japanese and the Latin spelling.
constexpr CFaceName kFaces[] = {
    {"ＭＳ ゴシック", "IPAGothic"},   {"MS Gothic", "IPAGothic"},
    {"ＭＳ 明朝", "IPAMincho"},       {"MS Mincho", "IPAMincho"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"MS PMincho", "IPAPMincho"},
    {"MS UI Gothic", "IPAPGothic"},   {"メイリオ", "IPAPGothic"},
    {"Meiryo", "IPAPGothic"},
};

bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Bytes of UTF-8 names are negative where char is signed, and tolower is defined only
           // for unsigned char values and EOF.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string systemFamilyFor(const std::string& face) {
  for (const CFaceName& name : kFaces)
    if (sameLetters(face, name.windows)) return std::string(name.installed);
  return face;
}

bool isMinchoFace(const std::string& face) {
  // Mapping first lets one test serve both spellings: "ＭＳ 明朝" and "MS Mincho" both become
  // "IPAMincho", which holds "mincho" once lowered.
  const std::string family = systemFamilyFor(face);
  std::string lower(family.size(), '\0');
  std::transform(family.begin(), family.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return lower.find("mincho") != std::string::npos || lower.find("明朝") != std::string::npos ||
         lower == "serif";
}
