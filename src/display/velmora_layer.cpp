/*
 * Builds new tree nodes of this class, hooks drawing and back-page access, and walks the tree for
 * ids, dragging and tweens. The walks recurse through those children that are CVelmoraLayer nodes;
 * ids and dragging follow the back page, while the tween test looks at both pages. Tweens are
 * controlled through the shared CTweenRegistry, to which a node hands its own list of keys.
 */
#include "display/velmora_layer.h"

#include "timing/tween_registry.h"

// The kind is that of this node, not of the argument: a container ignores object and yields an
// empty node.
std::shared_ptr<CLayerSet> CVelmoraLayer::createSet(std::shared_ptr<IDisplayObject> object) const {
  switch (getKind()) {
    case KIND_OBJECT:
      return std::make_shared<CVelmoraLayer>(getRenderer(), std::move(object));
    case KIND_LAYER:
      return std::make_shared<CVelmoraLayer>(getRenderer(), std::dynamic_pointer_cast<ILayer>(object));
    default:
      return std::make_shared<CVelmoraLayer>(getRenderer());
  }
}

void CVelmoraLayer::render(const CMatrix2D& parentMatrix, float parentOpacity) {
  if (attachment_) attachment_->beforeRender();
  CLayerSet::render(parentMatrix, parentOpacity);
}

std::shared_ptr<IDisplayObject> CVelmoraLayer::getWritableBackDisplay() {
  if (directWrite_) return getFrontDisplay();
  return CLayerSet::getWritableBackDisplay();
}

void CVelmoraLayer::collectIds(const std::string& prefix, std::vector<std::string>& out,
                               std::string_view path) const {
  if (path.empty()) {
    for (const auto& [id, child] : getBackChildren()) {
      out.push_back(prefix + id);
      const auto* node = dynamic_cast<const CVelmoraLayer*>(child.get());
      if (node && node->getKind() == KIND_CONTAINER) node->collectIds(prefix + id + ".", out, "");
    }
    return;
  }
  const std::shared_ptr<CLayerSet> found = find(path);
  if (!found) return;
  // With an empty prefix, path "a" and a container there that holds "b", out receives "a" and then
  // "a.b".
  const std::string full = prefix + std::string(path);
  out.push_back(full);
  const auto* node = dynamic_cast<const CVelmoraLayer*>(found.get());
  if (node && node->getKind() == KIND_CONTAINER) node->collectIds(full + ".", out, "");
}

void CVelmoraLayer::suspendDragging(bool on) {
  if (getKind() == KIND_CONTAINER) {
    for (const auto& [id, child] : getBackChildren()) {
      if (auto* node = dynamic_cast<CVelmoraLayer*>(child.get())) node->suspendDragging(on);
    }
    return;
  }
  const std::vector<ILayer*> layers = pageLayers();
  // Marks are kept per page, so switching off restores just what was suspended here: a page that
  // was not draggable before stays that way. A repeated on finds nothing draggable and leaves the
  // marks alone.
  for (size_t page = 0; page < layers.size(); ++page) {
    ILayer& layer = *layers[page];
    if (on && layer.getDraggable()) {
      layer.setDraggable(false);
      dragSuspended_[page] = true;
    } else if (!on && dragSuspended_[page]) {
      layer.setDraggable(true);
      dragSuspended_[page] = false;
    }
  }
}

void CVelmoraLayer::stopTweens() { CTweenRegistry::instance().stopTweens(tweens_); }

void CVelmoraLayer::finishTweens() { CTweenRegistry::instance().finishTweens(tweens_); }

bool CVelmoraLayer::isTweening() const {
  const CTweenRegistry& registry = CTweenRegistry::instance();
  for (int32_t key : tweens_) {
    if (registry.isActive(key)) return true;
  }
  // Both pages are searched, so a tween on a child held by only one of them still counts.
  for (const TChildren* page : {&getFrontChildren(), &getBackChildren()}) {
    for (const auto& [id, child] : *page) {
      const auto* node = dynamic_cast<const CVelmoraLayer*>(child.get());
      if (node && node->isTweening()) return true;
    }
  }
  return false;
}
