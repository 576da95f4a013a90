/*
 * Finds font files through fontconfig, called by way of a table of function pointers filled at run
 * time. Each public function tests fontconfig() first, because the helpers go through fc(), which
 * dereferences that result unchecked. A search builds a pattern, lists or matches fonts with it,
 * and faceOf copies the chosen font into a plain struct that outlives the fontconfig objects.
 * Those objects are held by unique_ptr types whose deleters call back into the library.
 */
#include "platform/system_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/shared_library.h"

namespace platform {

namespace {

// fontconfig, opened the first time a system font is looked for, so that
// a game that shows no text yet does not load it.
struct CFontconfigApi {
  // The initializer in fontconfig() fills these by position, so both lists must keep the same
  // order.
  decltype(&FcPatternDestroy) patternDestroy;
  decltype(&FcFontSetDestroy) fontSetDestroy;
  decltype(&FcObjectSetDestroy) objectSetDestroy;
  decltype(&FcPatternGetString) getString;
  decltype(&FcPatternGetInteger) getInteger;
  decltype(&FcPatternGetLangSet) getLangSet;
  decltype(&FcObjectSetBuild) objectSetBuild;
  decltype(&FcFontList) fontList;
  decltype(&FcPatternCreate) patternCreate;
  decltype(&FcPatternAddString) addString;
  decltype(&FcNameParse) nameParse;
  decltype(&FcConfigSubstitute) configSubstitute;
  decltype(&FcDefaultSubstitute) defaultSubstitute;
  decltype(&FcFontMatch) fontMatch;
  decltype(&FcLangSetHasLang) langSetHasLang;
};

// nullptr when fontconfig cannot be loaded or started.
const CFontconfigApi* fontconfig() {
  // The three statics are initialized once, in this order: the library object, the table, whose
  // first lookup opens the library, and the result of starting it.
  static CSharedLibrary library("libfontconfig.so.1", "System fonts");
  static const CFontconfigApi api = {VELMORA_LIBRARY_FUNCTION(library, FcPatternDestroy),
                                     VELMORA_LIBRARY_FUNCTION(library, FcFontSetDestroy),
                                     VELMORA_LIBRARY_FUNCTION(library, FcObjectSetDestroy),
                                     VELMORA_LIBRARY_FUNCTION(library, FcPatternGetString),
                                     VELMORA_LIBRARY_FUNCTION(library, FcPatternGetInteger),
                                     VELMORA_LIBRARY_FUNCTION(library, FcPatternGetLangSet),
                                     VELMORA_LIBRARY_FUNCTION(library, FcObjectSetBuild),
                                     VELMORA_LIBRARY_FUNCTION(library, FcFontList),
                                     VELMORA_LIBRARY_FUNCTION(library, FcPatternCreate),
                                     VELMORA_LIBRARY_FUNCTION(library, FcPatternAddString),
                                     VELMORA_LIBRARY_FUNCTION(library, FcNameParse),
                                     VELMORA_LIBRARY_FUNCTION(library, FcConfigSubstitute),
                                     VELMORA_LIBRARY_FUNCTION(library, FcDefaultSubstitute),
                                     VELMORA_LIBRARY_FUNCTION(library, FcFontMatch),
                                     VELMORA_LIBRARY_FUNCTION(library, FcLangSetHasLang)};
  static const bool ready = [] {
    const auto init = VELMORA_LIBRARY_FUNCTION(library, FcInit);
    // Asked only after the table and FcInit have been looked up, so one missing name turns system
    // fonts off as a whole and init is not called through a null pointer.
    return library.complete() && init() == FcTrue;
  }();
  return ready ? &api : nullptr;
}

// fontconfig once it has started.
const CFontconfigApi& fc() { return *fontconfig(); }

// unique_ptr skips the deleter for null, so fc() is reached only with an object that a started
// fontconfig has made.
struct CPatternFree {
  void operator()(FcPattern* p) const { fc().patternDestroy(p); }
};
struct CFontSetFree {
  void operator()(FcFontSet* s) const { fc().fontSetDestroy(s); }
};
struct CObjectSetFree {
  void operator()(FcObjectSet* s) const { fc().objectSetDestroy(s); }
};
using TPattern = std::unique_ptr<FcPattern, CPatternFree>;
using TFontSet = std::unique_ptr<FcFontSet, CFontSetFree>;

// Copies the n-th value of a string property, since the pattern owns the characters; a missing or
// differently typed value gives an empty string.
std::string text(FcPattern* pattern, const char* object, int n = 0) {
  FcChar8* value = nullptr;
  if (fc().getString(pattern, object, n, &value) != FcResultMatch || !value) return {};
  return reinterpret_cast<const char*>(value);
}

int integer(FcPattern* pattern, const char* object, int fallback) {
  int value = fallback;
  // The result is ignored on purpose: without a match the value keeps the fallback.
  fc().getInteger(pattern, object, 0, &value);
  return value;
}

// Dual-width faces (Japanese gothic and mincho) count as fixed pitch, as
// the Windows faces they stand for do.
CSystemFontFace faceOf(FcPattern* pattern) {
  CSystemFontFace face;
  // This is the first family name the font lists, which may differ from the name it was searched
  // by.
  face.family = text(pattern, FC_FAMILY);
  face.file = text(pattern, FC_FILE);
  face.index = integer(pattern, FC_INDEX, 0);
  const int spacing = integer(pattern, FC_SPACING, FC_PROPORTIONAL);
  face.fixedPitch = spacing == FC_MONO || spacing == FC_DUAL || spacing == FC_CHARCELL;
  return face;
}

TFontSet listFonts(FcPattern* pattern) {
  // The listed patterns carry only the properties named here. One that faceOf or better reads must
  // be in this list, or it would look absent and take its fallback. The nullptr ends the argument
  // list.
  std::unique_ptr<FcObjectSet, CObjectSetFree> objects(
      fc().objectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_SPACING, FC_WEIGHT, FC_SLANT, nullptr));
  if (!objects) return nullptr;
  return TFontSet(fc().fontList(nullptr, pattern, objects.get()));
}

// Regular upright faces first, then by file and index, so that the same
// installation always answers the same way.
bool better(FcPattern* a, FcPattern* b) {
  auto rank = [](FcPattern* p) {
    const int weight = integer(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
    const int slant = integer(p, FC_SLANT, FC_SLANT_ROMAN);
    // The penalty for a slant outweighs any weight difference: an upright bold face (200 against
    // 80) ranks 120, a regular italic 1000, so the upright one wins.
    return std::abs(weight - FC_WEIGHT_REGULAR) + (slant == FC_SLANT_ROMAN ? 0 : 1000);
  };
  const int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb;
  const std::string fa = text(a, FC_FILE), fb = text(b, FC_FILE);
  if (fa != fb) return fa < fb;
  // Faces of one collection file share its path and differ by index.
  return integer(a, FC_INDEX, 0) < integer(b, FC_INDEX, 0);
}

}  // namespace

std::optional<CSystemFontFace> findFontFamily(const std::string& family) {
  if (!fontconfig() || family.empty()) return std::nullopt;
  TPattern pattern(fc().patternCreate());
  if (!pattern) return std::nullopt;
  fc().addString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Listing returns only fonts that have this family, whereas FcFontMatch would offer a substitute
  // for an unknown name.
  TFontSet set = listFonts(pattern.get());
  if (!set || set->nfont == 0) return std::nullopt;
  FcPattern* best = set->fonts[0];
  for (int i = 1; i < set->nfont; ++i)
    if (better(set->fonts[i], best)) best = set->fonts[i];
  // Copies the strings out while the set, which owns the patterns, is still alive.
  CSystemFontFace face = faceOf(best);
  if (face.file.empty()) return std::nullopt;
  return face;
}

std::optional<CSystemFontFace> findJapaneseFont(bool serif) {
  if (!fontconfig()) return std::nullopt;
  TPattern pattern(fc().nameParse(reinterpret_cast<const FcChar8*>(serif ? "serif:lang=ja" : "sans-serif:lang=ja")));
  if (!pattern) return std::nullopt;
  // FcFontMatch expects both substitutions to have been made: first the user's configuration
  // rules, such as what "serif" stands for, then defaults for properties still unset.
  fc().configSubstitute(nullptr, pattern.get(), FcMatchPattern);
  fc().defaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  TPattern match(fc().fontMatch(nullptr, pattern.get(), &result));
  if (!match) return std::nullopt;
  // Points into the matched pattern, which owns it, so it is not freed here.
  FcLangSet* languages = nullptr;
  // A match is merely the nearest font and may lack Japanese, so its languages are checked. Only a
  // different language is refused; the same language with another territory passes.
  if (fc().getLangSet(match.get(), FC_LANG, 0, &languages) != FcResultMatch || !languages ||
      fc().langSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) == FcLangDifferentLang)
    return std::nullopt;
  CSystemFontFace face = faceOf(match.get());
  if (face.file.empty()) return std::nullopt;
  return face;
}

std::vector<CSystemFontFace> japaneseFonts() {
  std::vector<CSystemFontFace> faces;
  if (!fontconfig()) return faces;
  TPattern pattern(fc().nameParse(reinterpret_cast<const FcChar8*>(":lang=ja")));
  if (!pattern) return faces;
  TFontSet set = listFonts(pattern.get());
  if (!set) return faces;
  // Keeps one pattern per family name, sorted by name. The pointers belong to the set, which must
  // live until the faces are built below.
  std::map<std::string, FcPattern*> byFamily;
  for (int i = 0; i < set->nfont; ++i) {
    const std::string family = text(set->fonts[i], FC_FAMILY);
    if (family.empty()) continue;
    auto [at, added] = byFamily.emplace(family, set->fonts[i]);
    // A later face replaces the kept one only when it ranks better, so a family listed as bold,
    // then regular, ends with the regular.
    if (!added && better(set->fonts[i], at->second)) at->second = set->fonts[i];
  }
  for (const auto& [family, chosen] : byFamily) faces.push_back(faceOf(chosen));
  return faces;
}

}  // namespace platform
