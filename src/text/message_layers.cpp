/*
 * Keeps text layers by name, builds a missing one through the supplied factory and decides where
 * it is drawn. A new layer starts as a display overlay; placing it under its name moves it into
 * the layer tree, and placing it again takes the old spot away first. The current layer is held as
 * a bare pointer into the table, which stays good because entries leave the table in clear alone.
 */
#include "text/message_layers.h"

#include "display/display_system.h"
#include "display/velmora_layer.h"

CTextLayer& CMessageLayers::activate(const std::string& name, int placement) {
  CTextLayer& layer = prepare(name);
  // prepare has already put a new layer over the tree, so 0 needs no placing.
  if (placement != 0) place(name, entries_.at(name), placement > 0);
  currentName_ = name;
  current_ = &layer;
  return layer;
}

CTextLayer& CMessageLayers::prepare(const std::string& name) {
  auto found = entries_.find(name);
  if (found == entries_.end()) {
    found = entries_.emplace(name, CEntry{create_(), false}).first;
    place(name, found->second, false);
  }
  return *found->second.layer;
}

CTextLayer& CMessageLayers::current() {
  if (!current_) return activate(currentName_, 0);
  return *current_;
}

CTextLayer* CMessageLayers::find(const std::string& name) {
  const auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : found->second.layer.get();
}

std::shared_ptr<CTextLayer> CMessageLayers::share(const std::string& name) const {
  const auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : found->second.layer;
}

void CMessageLayers::place(const std::string& name, CEntry& entry, bool inTree) {
  if (!display_) return;
  CVelmoraLayer& root = display_->getRoot();
  if (entry.placed) root.setChild(name, nullptr);
  display_->removeOverlay(entry.layer);
  // A layer without a name has no key to be a child under, so it stays an overlay even when the
  // tree was asked for.
  entry.placed = inTree && !name.empty();
  if (entry.placed) {
    auto node = std::make_shared<CVelmoraLayer>(display_->getRenderer(), std::shared_ptr<IDisplayObject>(entry.layer));
    // The text layer is the one the table prints into: layer commands
    // change it in place instead of on a copy for the back page, which the
    // next flip would show in its stead, frozen.
    node->setDirectWrite(true);
    root.setChild(name, node);
  } else {
    display_->addOverlay(entry.layer);
  }
}

void CMessageLayers::clear() {
  if (display_) {
    for (auto& [name, entry] : entries_) display_->removeOverlay(entry.layer);
  }
  entries_.clear();
  current_ = nullptr;
  currentName_.clear();
}
