// The backlog shown page by page in its own message layer: opening on the
// newest page, paging with the backlog's four effect lists, and putting
// the message layers back on leaving; rp handing each page over; the
// backlog settings in a saved game.

#include "display/display_system.h"
#include "display/velmora_layer.h"
#include "script/interpreter.h"
#include "script/velmora_variables.h"
#include "text/font_state.h"
#include "text/linkable_text_layer.h"
#include "text/text_service.h"

// The tags 1 and 2 pair each field with its read in deserialize, so both sides must change
// together.
void CTextService::CIconInfo::serialize(CTaggedArchive& archive) const {
  archive.write(1, shown);
  archive.write(2, layer);
}

void CTextService::CIconInfo::deserialize(CTaggedArchive& archive) {
  archive.read(1, shown);
  archive.read(2, layer);
}

// The page is stored before markPageStart, which overwrites the starting font stack that the store
// call reads. The mark is set for a page that is not kept too, so the next page starts from the
// right stack.
void CTextService::endPage(bool keep) {
  const std::string& name = currentMessageLayer_;
  if (keep) {
    const CTextLayer* layer = layers_ ? layers_->find(name) : nullptr;
    backlog_.store(fonts_->replay(name), fonts_->pageStart(name), backlogSettings_.includeFonts,
                   interpreter_.variables().getString("s.backlog.annotation"), layer ? layer->textWidth() : 0,
                   layer ? layer->textHeight() : 0);
  }
  fonts_->markPageStart(name);
}

// The layer is looked up by the current setting at each call, so a new id counts from the next
// use. The result is null without layers or when the layer is of another kind.
CLinkableTextLayer* CTextService::backlogLayer() {
  if (!layers_) return nullptr;
  return dynamic_cast<CLinkableTextLayer*>(&layers_->prepare(backlogSettings_.layer));
}

CBackLog::TVoice CTextService::voiceReplay() {
  // The callback keeps a bare pointer, so the interpreter has to outlive every layer that holds
  // it.
  IInterpreter* e = &interpreter_;
  return [e](const CScriptBlock& voice) {
    // The voice plays again as an effect; the page shown now keeps nothing.
    e->execute(CScriptBlock("seplay", voice.parameters(), voice.line()), true);
  };
}

// The view is made at first use and then reused. Its callbacks read the layer setting, the style
// and the display when they are called, not when the view is made.
CBacklogScroll& CTextService::backlogScroll() {
  if (backlogScroll_) return *backlogScroll_;
  auto pageLayer = [this]() -> std::shared_ptr<CLinkableTextLayer> {
    auto layer = layers_ ? std::dynamic_pointer_cast<CLinkableTextLayer>(layers_->makeLayer()) : nullptr;
    if (layer) layer->setStyle(fonts_->currentStyle(backlogSettings_.layer));
    return layer;
  };
  auto scene = [this]() {
    std::array<CPoint, 4> corners{};
    const CDisplaySystem* display = displaySystem();
    if (!display) return corners;
    // The last pixel's corner: the area's edges are inclusive.
    const float w = static_cast<float>(display->getSceneWidth() - 1);
    const float h = static_cast<float>(display->getSceneHeight() - 1);
    // The corners run top left, top right, bottom left, bottom right; in a 1280 x 720 scene the
    // last is (1279, 719) before the transform.
    const float xs[] = {0, w, 0, w}, ys[] = {0, 0, h, h};
    for (std::size_t i = 0; i < corners.size(); ++i) {
      float x = 0, y = 0;
      display->getFit().screen.transformPoint(xs[i], ys[i], x, y);
      corners[i] = CPoint(static_cast<int>(x), static_cast<int>(y));
    }
    return corners;
  };
  backlogScroll_ = std::make_shared<CBacklogScroll>(backlog_, pageLayer, scene, voiceReplay());
  return *backlogScroll_;
}

CBacklogScroll& CTextService::shownBacklogScroll() {
  // Layer commands work on a copy of the layer, which a flip then shows.
  CDisplaySystem* display = displaySystem();
  const auto layer = display && !boundBacklog_.empty() ? display->getRoot().find(boundBacklog_) : nullptr;
  const auto front = layer ? layer->snapshot(false) : std::vector<std::shared_ptr<IDisplayObject>>();
  // Only a layer with exactly one object, itself a scroll view, is taken; otherwise the service's
  // own view answers.
  auto* shown = front.size() == 1 ? dynamic_cast<CBacklogScroll*>(front[0].get()) : nullptr;
  return shown ? *shown : backlogScroll();
}

void CTextService::bindBacklog() {
  CDisplaySystem* display = displaySystem();
  // With an empty backlog an existing binding stays as it is.
  if (!display || backlog_.empty()) return;
  // The old binding goes first: boundBacklog_ is overwritten below, and the layer it names could
  // then no longer be found to take the view out.
  unbindBacklog();
  // This call also makes the view if there is none, so backlogScroll_ is set when it is handed to
  // the layer.
  backlogScroll().resetRange();
  boundBacklog_ = backlogSettings_.layer;
  display->getRoot().setChild(boundBacklog_, std::make_shared<CVelmoraLayer>(display->getRenderer(), backlogScroll_));
}

void CTextService::unbindBacklog() {
  // Done even when nothing is bound, which lets go of the typeset pages; the view itself is kept
  // for the next bind.
  if (backlogScroll_) backlogScroll_->resetRange();
  if (boundBacklog_.empty()) return;
  if (CDisplaySystem* display = displaySystem()) display->getRoot().setChild(boundBacklog_, nullptr);
  boundBacklog_.clear();
}

// The page must be a valid index; the callers check it. The old page is cleared with its own
// effect list before the new one is rendered, and a null list name stands for no effect.
void CTextService::showBacklogPage(const char* clearList, std::int32_t page, const char* showList) {
  CLinkableTextLayer* layer = backlogLayer();
  if (!layer) return;
  const auto list = [this](const char* type) { return type && effects_ ? effects_->list("", type) : nullptr; };
  layer->setRandom(&interpreter_.random());
  layer->clearPage(list(clearList));
  // Set only once there is a layer, so a failed call leaves the old state.
  backlogShown_ = page;
  // A page kept without its styles shows in the backlog layer's own.
  layer->setStyle(fonts_->currentStyle(backlogSettings_.layer));
  backlog_.render(static_cast<std::size_t>(page), *layer, voiceReplay());
  layer->setVisible(true);
  layer->startAppearance(list(showList), false);
}

void CTextService::setBacklogLayersVisible(bool backlogOpen) {
  for (const std::string& id : backlogSettings_.hide) display().setLayerVisible(id, !backlogOpen);
  playShowEffect(!backlogOpen);
  // find, unlike operator[], adds no icon entry for a layer that has none.
  const auto icon = backlogSettings_.icons.find(currentMessageLayer_);
  if (icon != backlogSettings_.icons.end() && icon->second.shown && !icon->second.layer.empty()) {
    display().setLayerVisible(icon->second.layer, backlogOpen);
  }
}

bool CTextService::openBacklog() {
  if (backlog_.empty() || !layers_ || backlogShown_ >= 0) return false;
  setBacklogLayersVisible(true);
  // The newest page has the last index: 4 of 5 pages. Nothing is shown before it, so there is no
  // clear list.
  showBacklogPage(nullptr, static_cast<std::int32_t>(backlog_.size()) - 1, "backlog_down_in");
  return true;
}

// True means there is no newer page to go to, or no page on show; closing is left to the caller.
// With 5 pages, going newer from page 4 gives true, while going older from page 0 changes nothing
// and gives false.
bool CTextService::pageBacklog(bool older) {
  if (backlogShown_ < 0) return true;
  if (older) {
    if (backlogShown_ > 0) showBacklogPage("backlog_down_out", backlogShown_ - 1, "backlog_down_in");
    return false;
  }
  if (backlogShown_ + 1 >= static_cast<std::int32_t>(backlog_.size())) return true;
  showBacklogPage("backlog_up_out", backlogShown_ + 1, "backlog_up_in");
  return false;
}

void CTextService::closeBacklog() {
  // A second close ends here and does not touch the layers' visibility again.
  if (backlogShown_ < 0) return;
  backlogShown_ = -1;
  if (CLinkableTextLayer* layer = backlogLayer()) {
    layer->clearPage(nullptr);
    layer->setVisible(false);
  }
  setBacklogLayersVisible(false);
}

// True for an index out of range, with page left untouched. Styles are appended to those already
// in page, while the commands are replaced.
bool CTextService::backlogPage(std::int32_t index, CVarPage& page) {
  if (index < 0 || static_cast<std::size_t>(index) >= backlog_.size()) return true;
  for (const CFontProperty& style : backlog_.fonts(static_cast<std::size_t>(index))) {
    page.fontStyles.push_back(style.styleString());
  }
  page.commands = backlog_.commands(static_cast<std::size_t>(index));
  return false;
}
