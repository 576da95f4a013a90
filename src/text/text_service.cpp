/*
 * Stands between the script's text commands and the message layers. currentMessageLayer_ names the
 * layer that commands act on, and currentLayer activates it and hands it the current style before
 * use. Text goes from print to that layer; what does not fit is queued again behind a page change,
 * and the commands of a page are kept as its record. A saved game holds those records and the
 * styles each page began with, not the layout, and restore rebuilds the pages by executing the
 * commands again.
 */
#include "text/text_service.h"

#include "display/display_system.h"
#include "display/effect_lists.h"
#include "display/velmora_layer.h"
#include "platform/code_page.h"
#include "platform/system_fonts.h"
#include "script/engine_service_set.h"
#include "script/interpreter.h"
#include "script/velmora_variables.h"
#include "storage/game_text.h"
#include "text/font_state.h"

namespace {

// Tells the script writer that the block alone does not fit on one line and is ignored; the text
// below says that the message layer overflowed.
constexpr const char* kTooWideText = "このシナリオブロックは単体で一行に収まらないため無視されます。";
constexpr const char* kOverflowText = "メッセージレイヤーがあふれました。";

}  // namespace

CTextService::CTextService(std::shared_ptr<CFontState> fonts, IInterpreter& interpreter, const CEngineServices& services,
                           std::unique_ptr<CMessageLayers> layers, CEffectLists* effects)
    : fonts_(std::move(fonts)),
      interpreter_(interpreter),
      services_(services),
      layers_(std::move(layers)),
      effects_(effects) {}

CTextService::~CTextService() = default;

// Null only without message layers. A layer that is missing or not current is activated first. The
// style is set on every call, so a change in the font state reaches the layer with its next use;
// characters already made keep the look copied when they were made.
CTextLayer* CTextService::currentLayer() {
  if (!layers_) return nullptr;
  const std::string& name = currentMessageLayer_;
  CTextLayer& layer = layers_->currentName() == name && layers_->find(name) ? layers_->current() : layers_->activate(name, 0);
  layer.setStyle(fonts_->currentStyle(name));
  return &layer;
}

// The record holds just what the present page needs: rp empties it and is not itself recorded, and
// other commands are appended in the order they ran.
void CTextService::keepWithPage(const CScriptBlock& block) {
  std::vector<CScriptBlock>& page = fonts_->replay(currentMessageLayer_);
  if (block.name() == "rp") page.clear();
  else page.push_back(block);
}

void CTextService::tooWide(const CScriptBlock& block, const std::string& rest) {
  interpreter_.log(LOG_WARNING, interpreter_.where(block) + gameText(kTooWideText) + "(" + rest + ")");
}

void CTextService::overflow(const CScriptBlock& block, const CScriptBlock& retry, const std::string& rest) {
  interpreter_.log(LOG_WARNING, interpreter_.where(block) + gameText(kOverflowText) + "(" + rest + ")");
  interpreter_.variables().setInt("s.overflowed", 1);
  // The order matters: the retry stands behind rp, so the remaining text meets a new page instead
  // of the full one. All three blocks carry the failing block's line, so later messages still
  // point to it.
  interpreter_.runNext({CScriptBlock("@", TScriptParameters{}, block.line()),
                        CScriptBlock("rp", TScriptParameters{}, block.line()), retry});
}

CTextService::CFontPlace CTextService::fontsUsedAt(const CScriptBlock& block) {
  return CFontPlace(*fontPlace_, interpreter_.where(block));
}

// The result tells the caller what to record. If 10 bytes are printed and the unit at offset 6 no
// longer fits, bytes 0 to 5 are recorded here and bytes 6 to 9 are queued; the result is then
// Nothing, because recording the whole command would repeat the tail on replay.
Keep CTextService::print(const CScriptBlock& block, bool replay) {
  const CFontPlace fontsAt = fontsUsedAt(block);
  const std::string data = block.get("data");
  // Inside an open ruby group the text is only collected as its base; no layer is touched yet.
  if (ruby_.open) {
    ruby_.base += data;
    return Keep::Tag;
  }
  CTextLayer* layer = currentLayer();
  if (!layer) return Keep::Nothing;
  std::size_t stop = 0;
  const int result = layer->print(data, &stop);
  const std::string rest = data.substr(stop);
  if (result == CTextLayer::kTooWide) {
    tooWide(block, rest);
    return Keep::Nothing;
  }
  if (result == CTextLayer::kPageFull) {
    overflow(block, CScriptBlock("print", TScriptParameters{{"data", rest}}, block.line()), rest);
    // The page keeps the part it shows; the rest is printed again on the
    // next page.
    if (!replay && stop > 0) keepWithPage(CScriptBlock("print", TScriptParameters{{"data", data.substr(0, stop)}}, block.line()));
    return Keep::Nothing;
  }
  return Keep::Tag;
}

// currentLayer has to come before effectList, which looks up its list by the name of the layers'
// current entry. When skipping, the characters start without effects, and finishAppearance also
// ends those still running from earlier starts.
void CTextService::startAppearance(bool skipping) {
  CTextLayer* layer = currentLayer();
  if (!layer) return;
  layer->setRandom(&interpreter_.random());
  layer->startAppearance(skipping ? nullptr : effectList("in"));
  if (skipping) layer->finishAppearance();
}

// Uses find instead of currentLayer, so asking neither activates nor restyles a layer. A layer
// that does not exist counts as finished, which keeps a wait from hanging on it.
bool CTextService::textAppeared() {
  CTextLayer* layer = layers_ ? layers_->find(currentMessageLayer_) : nullptr;
  return !layer || layer->appearanceFinished();
}

void CTextService::completeAppearance() {
  if (CTextLayer* layer = layers_ ? layers_->find(currentMessageLayer_) : nullptr) {
    layer->finishAppearance();
  }
}

void CTextService::advanceTime(std::uint32_t now) {
  if (!layers_) return;
  // Layers other than the current one are advanced too, since their effects may still be running
  // after the script has moved on.
  for (const auto& [name, entry] : layers_->entries()) entry.layer->advanceTime(now);
}

// Does nothing while a glyph is already shown. shownGlyph_ is set only once the layer has been
// found, so after an early return there is nothing for removeClickGlyph to hide.
void CTextService::showClickGlyph() {
  if (!shownGlyph_.empty()) return;
  CDisplaySystem* display = displaySystem();
  if (!display) return;
  const std::string& name = currentMessageLayer_;
  const auto found = glyphs_.find(name);
  if (found == glyphs_.end()) return;
  const CGlyphInfo& info = found->second;
  // Before a new page the page variant.
  const bool beforePage = interpreter_.nextCommandName() == "rp";
  const bool has = beforePage ? info.hasPageGlyph : info.hasGlyph;
  const std::string& id = beforePage ? info.pageLayer : info.layer;
  if (!has || id.empty()) return;
  const std::shared_ptr<CLayerSet> glyph = display->getRoot().find(id);
  if (!glyph) return;
  shownGlyph_ = id;
  shownHoming_ = info.homing;
  if (info.homing) {
    if (CTextLayer* layer = currentLayer()) {
      const CPoint offset = beforePage ? info.pageOffset : info.offset;
      // The glyph's own size is passed because a glyph too wide for the rest of the line is placed
      // at the start of the next one. The result is relative to the text layer: with the layer at
      // x 100, a place of 40 and an offset of 5, the glyph goes to 145.
      const CPoint at = layer->glyphPosition(glyph->getWidth(), glyph->getHeight());
      glyph->setX(layer->getX() + at.getX() + offset.getX());
      glyph->setY(layer->getY() + at.getY() + offset.getY());
    }
  }
  glyph->setVisible(true);
}

// Goes by the remembered id, so the variant that was shown is hidden even if the next command has
// changed since.
void CTextService::removeClickGlyph() {
  if (shownGlyph_.empty()) return;
  services_.display().setLayerVisible(shownGlyph_, false);
  shownGlyph_.clear();
}

// Null when there are no effect lists or no layers; callers pass that on, and the layer then acts
// without effects.
const CEffectLists::TList* CTextService::effectList(const char* type) {
  return effects_ && layers_ ? effects_->list(layers_->currentName(), type) : nullptr;
}

void CTextService::playShowEffect(bool show) {
  if (CTextLayer* layer = currentLayer()) {
    layer->setRandom(&interpreter_.random());
    layer->showWhole(show, effectList(show ? "show" : "hide"));
  }
}

void CTextService::hideMessageLayers() {
  for (const std::string& id : hideWindows_) services_.display().setLayerVisible(id, false);
  playShowEffect(false);
}

void CTextService::showMessageLayers() {
  for (const std::string& id : hideWindows_) services_.display().setLayerVisible(id, true);
  playShowEffect(true);
}

void CTextService::newPage(bool skipping) {
  if (CTextLayer* layer = currentLayer()) {
    layer->setRandom(&interpreter_.random());
    layer->clearPage(skipping ? nullptr : effectList("out"));
  }
}

// The numbers are the fields' keys in the archive and must match those in deserialize. Each point
// is stored as two separate integers.
void CTextService::CGlyphInfo::serialize(CTaggedArchive& archive) const {
  archive.write(1, homing);
  archive.write(2, hasGlyph);
  archive.write(3, hasPageGlyph);
  archive.write(4, layer);
  archive.write(5, pageLayer);
  archive.write(6, static_cast<int32_t>(offset.getX()));
  archive.write(7, static_cast<int32_t>(offset.getY()));
  archive.write(8, static_cast<int32_t>(pageOffset.getX()));
  archive.write(9, static_cast<int32_t>(pageOffset.getY()));
}

void CTextService::CGlyphInfo::deserialize(CTaggedArchive& archive) {
  archive.read(1, homing);
  archive.read(2, hasGlyph);
  archive.read(3, hasPageGlyph);
  archive.read(4, layer);
  archive.read(5, pageLayer);
  // The coordinates start from the present values, because the point can only be rebuilt as a
  // whole from two separate reads.
  int32_t x = offset.getX(), y = offset.getY();
  archive.read(6, x);
  archive.read(7, y);
  offset = CPoint(x, y);
  x = pageOffset.getX();
  y = pageOffset.getY();
  archive.read(8, x);
  archive.read(9, y);
  pageOffset = CPoint(x, y);
}

void CTextService::reset() {
  // Read again before anything else, since the font state is reset with it and fontFaces uses it
  // later.
  encoding_ = interpreter_.encoding();
  fonts_->reset(encoding_);
  if (layers_) layers_->clear();
  currentMessageLayer_.clear();
  hideAllowed_ = false;
  glyphs_.clear();
  shownGlyph_.clear();
  hideWindows_.clear();
  ruby_ = CRubyGroup{};
  layerStack_.clear();
  backlog_.clear();
  backlogSettings_ = CBacklogSettings{};
  backlogShown_ = -1;
  // The tree it stood in is made anew.
  backlogScroll_.reset();
  boundBacklog_.clear();
}

// The numbers identify fields in the saved state, so changing one, or moving a field to another
// section, breaks agreement with existing saves. Sections not named here hold nothing of the text
// service.
void CTextService::sync(CStateSync& sync, SaveSection section) {
  if (section == SaveSection::MessageLayers) {
    sync.field(11, currentMessageLayer_);
    sync.field(63, fonts_->defaultStyle());
  } else if (section == SaveSection::MessageSettings) {
    sync.field(15, hideAllowed_);
    sync.field(62, backlogSettings_.layer);
    sync.field(52, backlogSettings_.write);
    sync.field(61, backlogSettings_.includeFonts);
    sync.field(17, backlogSettings_.allowed);
    sync.field(37, backlogSettings_.hide);
    sync.field(20, backlogSettings_.icons);
    sync.field(18, glyphs_);
  } else if (section == SaveSection::TextRecords) {
    sync.field(24, fonts_->replays());
    sync.field(25, fonts_->pageStarts());
  } else if (section == SaveSection::Backlog) {
    sync.field(31, backlog_);
  }
}

// Works in phases, and the font stacks must be back before the replay, because the replayed text
// is laid out with them. Other phases are ignored.
void CTextService::restore(RestorePhase phase) {
  if (phase == RestorePhase::GlyphImages) {
    // The glyph layers wait hidden for their click wait, as glyph left them.
    for (const auto& [name, info] : glyphs_) {
      if (info.hasGlyph) display().setLayerVisible(info.layer, false);
      if (info.hasPageGlyph) display().setLayerVisible(info.pageLayer, false);
    }
    return;
  }
  if (phase == RestorePhase::FontStacks) {
    // Each page is replayed from the styles it began with.
    for (const auto& [name, stack] : fonts_->pageStarts()) {
      fonts_->stack(name) = stack;
      if (stack.empty()) continue;
      if (layers_) layers_->activate(name, 0);
      // The last style on the stack is the one in force, so with two entries the page starts in
      // the second. An empty stack leaves the current style alone.
      fonts_->currentStyle(name) = stack.back();
    }
    return;
  }
  if (phase != RestorePhase::TextReplay) return;
  const std::string current = currentMessageLayer_;
  // Replayed commands record nothing, so the records stay as read.
  const auto replays = fonts_->replays();
  // Walks a copy, so nothing a replayed command does to the records can disturb the loop.
  // currentMessageLayer_ is switched for each layer, because the commands act on whichever layer
  // it names.
  for (const auto& [name, commands] : replays) {
    currentMessageLayer_ = name;
    currentLayer();
    bool hidden = false;
    for (const CScriptBlock& command : commands) {
      // Showing and hiding are not replayed step by step; only the last one counts. After sceout,
      // scein, sceout the page ends hidden, and this is applied once, after its text is complete.
      if (command.name() == "scein" || command.name() == "sceout") hidden = command.name() == "sceout";
      else interpreter_.execute(command, true);
    }
    startAppearance(true);
    playShowEffect(!hidden);
  }
  currentMessageLayer_ = current;
  // The script's variable is set along with the member, because replayed commands may have changed
  // it.
  interpreter_.variables().setString("s.current_message_layer", current);
}

CDisplaySystem* CTextService::displaySystem() const { return services_.find<CDisplaySystem>(); }

IDisplayService& CTextService::display() const { return services_.display(); }

// The size comes from the style, not from the layer, so it is known even before the layer is made.
std::optional<std::pair<std::int32_t, std::int32_t>> CTextService::messageLayerSize() {
  if (!layers_) return std::nullopt;
  const CTextLayerProperty& style = fonts_->currentStyle(currentMessageLayer_);
  return std::make_pair(style.width, style.height);
}

// True means there is no such layer and page is untouched; false means it was filled. Styles are
// appended to page, while its commands are replaced.
bool CTextService::messagePage(const std::string& id, CVarPage& page) {
  if (!layers_ || !layers_->find(id)) return true;
  for (const CFontProperty& style : fonts_->pageStart(id)) page.fontStyles.push_back(style.styleString());
  page.commands = fonts_->replay(id);
  return false;
}

std::optional<std::vector<CVarFontFace>> CTextService::fontFaces() { return japaneseFontFaces(encoding_); }

// Splits at commas, drops empty parts and merges duplicates; spaces are kept. For "1,,3" the parts
// are "1", an empty one that is skipped, and "3". The loop also runs when from equals the size,
// which an empty list passes through without adding anything.
std::set<std::string> layerIds(const std::string& list) {
  std::set<std::string> ids;
  std::size_t from = 0;
  while (from <= list.size()) {
    const std::size_t comma = std::min(list.find(',', from), list.size());
    if (comma > from) ids.insert(list.substr(from, comma - from));
    from = comma + 1;
  }
  return ids;
}

std::vector<CVarFontFace> japaneseFontFaces(int encoding) {
  std::vector<CVarFontFace> faces;
  for (const platform::CSystemFontFace& installed : platform::japaneseFonts()) {
    CVarFontFace face;
    face.name = CCodePage::fromUtf8(installed.family, encoding);
    // A family whose name comes out empty in the game's encoding is left out, as a script would
    // have no name to select it by.
    if (face.name.empty()) continue;
    face.trueType = true;
    face.shiftJisCharset = true;
    face.fixedPitch = installed.fixedPitch;
    faces.push_back(std::move(face));
  }
  return faces;
}
