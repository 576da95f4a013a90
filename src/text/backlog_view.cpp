// The backlog shown page by page in its own message layer: opening on the
// newest page, paging with the backlog's four effect lists, and putting
// the message layers back on leaving; rp handing each page over; the
// backlog settings in a saved game.

#include "script/interpreter.h"
#include "script/velmora_variables.h"
#include "text/font_state.h"
#include "text/linkable_text_layer.h"
#include "text/text_service.h"

void CTextService::CIconInfo::serialize(CTaggedArchive& archive) const {
  archive.write(1, shown);
  archive.write(2, layer);
}

void CTextService::CIconInfo::deserialize(CTaggedArchive& archive) {
  archive.read(1, shown);
  archive.read(2, layer);
}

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

CLinkableTextLayer* CTextService::backlogLayer() {
  if (!layers_) return nullptr;
  return dynamic_cast<CLinkableTextLayer*>(&layers_->prepare(backlogSettings_.layer));
}

void CTextService::showBacklogPage(const char* clearList, std::int32_t page, const char* showList) {
  CLinkableTextLayer* layer = backlogLayer();
  if (!layer) return;
  const auto list = [this](const char* type) { return type && effects_ ? effects_->list("", type) : nullptr; };
  layer->setRandom(&interpreter_.random());
  layer->clearPage(list(clearList));
  backlogShown_ = page;
  // A page kept without its styles shows in the backlog layer's own.
  layer->setStyle(fonts_->currentStyle(backlogSettings_.layer));
  IInterpreter* e = &interpreter_;
  backlog_.render(static_cast<std::size_t>(page), *layer, [e](const CScriptBlock& voice) {
    // The voice plays again as an effect; the page shown now keeps nothing.
    e->execute(CScriptBlock("seplay", voice.parameters(), voice.line()), true);
  });
  layer->setVisible(true);
  layer->startAppearance(list(showList), false);
}

void CTextService::setBacklogLayersVisible(bool backlogOpen) {
  for (const std::string& id : backlogSettings_.hide) display().setLayerVisible(id, !backlogOpen);
  playShowEffect(!backlogOpen);
  const auto icon = backlogSettings_.icons.find(currentMessageLayer_);
  if (icon != backlogSettings_.icons.end() && icon->second.shown && !icon->second.layer.empty()) {
    display().setLayerVisible(icon->second.layer, backlogOpen);
  }
}

bool CTextService::openBacklog() {
  if (backlog_.empty() || !layers_ || backlogShown_ >= 0) return false;
  setBacklogLayersVisible(true);
  showBacklogPage(nullptr, static_cast<std::int32_t>(backlog_.size()) - 1, "backlog_down_in");
  return true;
}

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
  if (backlogShown_ < 0) return;
  backlogShown_ = -1;
  if (CLinkableTextLayer* layer = backlogLayer()) {
    layer->clearPage(nullptr);
    layer->setVisible(false);
  }
  setBacklogLayersVisible(false);
}

bool CTextService::backlogPage(std::int32_t index, CVarPage& page) {
  if (index < 0 || static_cast<std::size_t>(index) >= backlog_.size()) return true;
  for (const CFontProperty& style : backlog_.fonts(static_cast<std::size_t>(index))) {
    page.fontStyles.push_back(style.styleString());
  }
  page.commands = backlog_.commands(static_cast<std::size_t>(index));
  return false;
}
