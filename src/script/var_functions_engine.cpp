// os and the functions that read the engine's other subsystems through
// IVarEngineInfo; while a subsystem is absent they store nothing.

#include <algorithm>
#include <set>

#include "script/var_call.h"

namespace {

// Whole percent from 16.16 fixed point, rounding the fraction toward zero.
std::int32_t scalePercent(std::int32_t scale) {
  // The whole part and the fraction are scaled apart: 0x18000 gives 1 * 100 + (0x8000 * 100 >> 16)
  // = 150.
  const std::int64_t s = scale;
  return static_cast<std::int32_t>((s >> 16) * 100 + (((s & 0xFFFF) * 100) >> 16));
}

// The prefix already ends in a dot, so the fields become members such as name.left or name.0.left.
void storeLayer(CVarCall& call, const std::string& prefix, const CVarLayerInfo& layer) {
  call.setInt(prefix + "left", layer.left);
  call.setInt(prefix + "top", layer.top);
  call.setInt(prefix + "width", layer.width);
  call.setInt(prefix + "height", layer.height);
  call.setInt(prefix + "alpha", layer.alpha);
  call.setInt(prefix + "xscale", scalePercent(layer.xscale));
  call.setInt(prefix + "yscale", scalePercent(layer.yscale));
  call.setInt(prefix + "rotate", layer.rotate);
  call.setInt(prefix + "layermode", layer.layermode);
  call.setInt(prefix + "visible", layer.visible ? 1 : 0);
}

void storeSound(CVarCall& call, const std::string& prefix, const CVarSoundState& sound) {
  call.setInt(prefix + "playing", sound.playing ? 1 : 0);
  call.setInt(prefix + "gain", sound.gain);
  call.setInt(prefix + "pan", sound.pan);
}

// The page's font styles (when asked for) and then its commands in comma
// form, as the array `name`.
void storePage(CVarCall& call, const CVarPage& page, bool withFonts) {
  std::vector<std::string> elements;
  if (withFonts) elements = page.fontStyles;
  for (const CScriptBlock& command : page.commands) elements.push_back(command.commaText(call.context().encoding));
  call.setArray(call.name(), elements);
}

// The subsystems promise no order, so the records are sorted before they are numbered. Ids compare
// as text, so "10" comes before "2"; equal ids keep the order they came in.
template <typename T>
void sortById(std::vector<T>& items) {
  std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.id < b.id; });
}

}  // namespace

// Scripts branch on this text, and they were written for the Windows engine.
void varOs(CVarCall& call) { call.setString(call.name(), "windows"); }

// Here and in the next functions an absent answer writes nothing, so the variable keeps what it
// held before.
void varScreenWidth(CVarCall& call) {
  if (const auto size = call.info().screenSize()) call.setInt(call.name(), size->first);
}

void varScreenHeight(CVarCall& call) {
  if (const auto size = call.info().screenSize()) call.setInt(call.name(), size->second);
}

void varFullScreen(CVarCall& call) {
  // The dereference matters: testing full itself would only say whether there is an answer.
  if (const auto full = call.info().isFullScreen()) call.setInt(call.name(), *full ? 1 : 0);
}

void varMessageLayerWidth(CVarCall& call) {
  if (const auto size = call.info().messageLayerSize()) call.setInt(call.name(), size->first);
}

void varMessageLayerHeight(CVarCall& call) {
  if (const auto size = call.info().messageLayerSize()) call.setInt(call.name(), size->second);
}

void varMessageTags(CVarCall& call) {
  CVarPage page;
  // true means that the look-up failed; the array is then left alone, not emptied.
  if (call.info().messagePage(call.text("id"), page)) return;
  storePage(call, page, call.flag("allfont"));
}

void varBacklogSize(CVarCall& call) {
  if (const auto size = call.info().backlogSize()) call.setInt(call.name(), *size);
}

void varBacklogTags(CVarCall& call) {
  // Pages count from 0: with a backlog of 3 pages, 0 to 2 are taken and 3 stores nothing.
  const std::int32_t index = call.integer("page");
  const auto size = call.info().backlogSize();
  // A negative page is no page (it would index before the first).
  if (!size || index < 0 || index >= *size) return;
  CVarPage page;
  if (call.info().backlogPage(index, page)) return;
  storePage(call, page, call.flag("allfont"));
}

// With an id, one layer's fields go directly under the name, and an unknown id stores nothing.
// Without one, each layer gets a record of its own, under its number or, with style "map", under
// its id, and size tells how many there are.
void varLayerInfo(CVarCall& call) {
  auto layers = call.info().layers();
  if (!layers) return;
  const std::string prefix = call.name() + ".";
  if (call.has("id")) {
    const std::string id = call.text("id");
    const auto layer = std::find_if(layers->begin(), layers->end(), [&](const CVarLayerInfo& l) { return l.id == id; });
    if (layer != layers->end()) storeLayer(call, prefix, *layer);
    return;
  }
  sortById(*layers);
  const bool byId = call.text("style") == "map";
  for (std::size_t i = 0; i < layers->size(); ++i) {
    const CVarLayerInfo& layer = (*layers)[i];
    const std::string record = prefix + (byId ? layer.id : std::to_string(i)) + ".";
    call.setString(record + "id", layer.id);
    storeLayer(call, record, layer);
  }
  call.setInt(prefix + "size", static_cast<std::int32_t>(layers->size()));
}

void varSoundInfo(CVarCall& call) {
  auto effects = call.info().effects();
  if (!effects) return;
  const std::string prefix = call.name() + ".";
  if (call.has("id")) {
    const std::string id = call.text("id");
    const auto effect = std::find_if(effects->begin(), effects->end(), [&](const CVarSoundState& e) { return e.id == id; });
    // An effect that is not found reads as not playing; its gain and pan are not written.
    if (effect != effects->end())
      storeSound(call, prefix, *effect);
    else
      call.setInt(prefix + "playing", 0);
    return;
  }
  const auto music = call.info().music();
  if (!music) return;
  storeSound(call, prefix, *music);
  sortById(*effects);
  call.setInt(prefix + "size", static_cast<std::int32_t>(effects->size()));
  for (std::size_t i = 0; i < effects->size(); ++i) {
    const std::string record = prefix + std::to_string(i) + ".";
    call.setString(record + "id", (*effects)[i].id);
    storeSound(call, record, (*effects)[i]);
  }
}

// Keeps TrueType faces with the Shift_JIS character set, and of these either the vertical or the
// horizontal ones, never both together.
void varFont(CVarCall& call) {
  const auto faces = call.info().fontFaces();
  if (!faces) return;
  const bool monospace = call.flag("monospace");
  const bool vertical = call.flag("vertical");
  std::set<std::string> seen;
  std::vector<std::string> names;
  for (const CVarFontFace& face : *faces) {
    if (!face.trueType || !face.shiftJisCharset || (monospace && !face.fixedPitch)) continue;
    const bool isVertical = !face.name.empty() && face.name[0] == '@';
    if (isVertical != vertical) continue;
    // insert reports whether the name is new, so duplicates drop out while names keeps the
    // enumeration order, which the set alone would lose.
    if (seen.insert(face.name).second) names.push_back(face.name);
  }
  call.setArray(call.name(), names);
}
