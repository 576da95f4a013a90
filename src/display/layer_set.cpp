/*
 * Updates, draws and edits a tree of layers in which each node has a front and a back page. A pass
 * enters a node through its display for that page; in a container that display is a property
 * holder, whose hooks lead back into updateChildren, renderChildren or collectChildHitRegions and
 * so on to the children. The hooks have no argument for the page, so backPage_ carries it across
 * that detour. Each page is an index into two slots: a change on the back page moves its index to
 * the free slot, and commit lets the front index follow.
 */
#include "display/layer_set.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/display_changes.h"
#include "render/graphics_renderer.h"
#include "render/memory_surface.h"
#include "render/pixel_format.h"
#include "render/surface.h"

namespace {

// Splits a dotted path at its first '.'; hasRest tells whether there was one.
void splitPath(std::string_view path, std::string_view& head, std::string_view& rest, bool& hasRest) {
  // "a.b.c" gives head "a" and rest "b.c". "a." and "a" both give an empty rest, and only hasRest
  // tells them apart.
  const size_t dot = path.find('.');
  hasRest = dot != std::string_view::npos;
  head = path.substr(0, dot);
  rest = hasRest ? path.substr(dot + 1) : std::string_view();
}

// Runs body with flag set, restoring its old value afterwards.
template <typename F>
void withFlag(bool& flag, F body) {
  // The old value is put back rather than false, so that a nested call for the same node does not
  // end the outer back pass early.
  const bool saved = flag;
  flag = true;
  body();
  flag = saved;
}

}  // namespace

// ---- CPropertyHolder

std::shared_ptr<IDisplayObject> CLayerSet::CPropertyHolder::clone(bool copyValues) const {
  // The copy keeps the same owner: after a split both holders serve one node, and backPage_
  // decides which children they reach.
  auto copy = std::make_shared<CPropertyHolder>(owner_);
  if (copyValues) copy->copyValuesFrom(*this);
  return copy;
}

void CLayerSet::CPropertyHolder::collectHitRegions(CHitRegionList& list, const CMatrix2D& matrix,
                                                   bool skipLocal) {
  CMatrix2D transform(matrix);
  // With skipLocal the children are measured in the container's own space, which
  // renderIntermediate relies on.
  if (!skipLocal) applyLocalTransform(transform);
  owner_->collectChildHitRegions(list, transform);
}

void CLayerSet::CPropertyHolder::onUpdate(const CMatrix2D& worldMatrix, float opacity, int) {
  owner_->updateChildren(worldMatrix, opacity);
}

void CLayerSet::CPropertyHolder::onRender(const CMatrix2D& worldMatrix, float opacity, int) {
  owner_->renderChildren(worldMatrix, opacity);
}

// ---- construction

CLayerSet::CLayerSet(std::shared_ptr<IGraphicsRenderer> renderer)
    : renderer_(std::move(renderer)), kind_(KIND_CONTAINER) {
  // All page indices start at 0, so this one object serves both pages until a change splits them.
  display_[0] = std::make_shared<CPropertyHolder>(this);
}

CLayerSet::CLayerSet(std::shared_ptr<IGraphicsRenderer> renderer, std::shared_ptr<IDisplayObject> object)
    : renderer_(std::move(renderer)), kind_(KIND_OBJECT) {
  display_[0] = std::move(object);
}

CLayerSet::CLayerSet(std::shared_ptr<IGraphicsRenderer> renderer, std::shared_ptr<ILayer> layer)
    : renderer_(std::move(renderer)), kind_(KIND_LAYER) {
  // Both arrays refer to the same object, the second as an ILayer. The copy has to come first
  // because the next line moves the pointer away.
  display_[0] = layer;
  layer_[0] = std::move(layer);
}

CLayerSet::~CLayerSet() = default;

std::shared_ptr<CLayerSet> CLayerSet::createSet(std::shared_ptr<IDisplayObject> object) const {
  switch (kind_) {
    case KIND_OBJECT:
      return std::make_shared<CLayerSet>(renderer_, std::move(object));
    case KIND_LAYER:
      // The static type of the argument selects the constructor and with it the kind; without the
      // cast the new set would be a KIND_OBJECT.
      return std::make_shared<CLayerSet>(renderer_, std::dynamic_pointer_cast<ILayer>(object));
    default:
      return std::make_shared<CLayerSet>(renderer_);
  }
}

std::shared_ptr<IDisplayObject> CLayerSet::clone(bool copyValues) const {
  if (kind_ != KIND_CONTAINER) return createSet(front().clone(copyValues));
  // Only the container's own properties are cloned; its children are not, so the copy starts
  // without any.
  std::shared_ptr<CLayerSet> copy = createSet(nullptr);
  if (copyValues) {
    // The values go into the holder the copy already has. A cloned holder would still point to
    // this node as its owner and run the wrong children.
    auto* holder = dynamic_cast<CPropertyHolder*>(copy->display_[0].get());
    const auto* source = dynamic_cast<const CPropertyHolder*>(&front());
    if (holder && source) holder->copyPropertiesFrom(*source);
  }
  return copy;
}

// ---- passes

void CLayerSet::update(const CMatrix2D& parentMatrix, float parentOpacity) {
  display_[frontDisplay_]->update(parentMatrix, parentOpacity);
}

void CLayerSet::render(const CMatrix2D& parentMatrix, float parentOpacity) {
  display_[frontDisplay_]->render(parentMatrix, parentOpacity);
}

void CLayerSet::updateBack(const CMatrix2D& matrix, float opacity) {
  // The flag belongs to this node alone; updateChildren reads it and calls updateBack on each
  // child, which sets the child's own.
  withFlag(backPage_, [&] { display_[backDisplay_]->update(matrix, opacity); });
}

void CLayerSet::renderBack(const CMatrix2D& matrix, float opacity) {
  withFlag(backPage_, [&] { display_[backDisplay_]->render(matrix, opacity); });
}

void CLayerSet::updateChildren(const CMatrix2D& matrix, float opacity) {
  const bool back = backPage_;
  // The update recomputes the children's world matrices and so clears the
  // flag of a child that moved: remember it for the render pass.
  if (intermediate_ && anyChildDirty(back)) intermediateStale_ = true;
  // Handlers run by the update may change the tree: walk a copy. The
  // topmost child, the last in id order, is asked first, so that its
  // events come before those of the layers it covers.
  const std::vector<std::shared_ptr<CLayerSet>> children = childSnapshot(back);
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    if (back) {
      (*child)->updateBack(matrix, opacity);
    } else {
      (*child)->update(matrix, opacity);
    }
  }
}

void CLayerSet::renderChildren(const CMatrix2D& matrix, float opacity) {
  if (intermediate_) {
    renderIntermediate(matrix, opacity);
    return;
  }
  const bool back = backPage_;
  // Forward order, the reverse of updateChildren: a child later in id order is painted over the
  // earlier ones.
  for (const auto& child : childSnapshot(back)) {
    if (back) {
      child->renderBack(matrix, opacity);
    } else {
      child->render(matrix, opacity);
    }
  }
}

// Searches depth first and stops at the first dirty display. The container's own display is not
// tested, since its transform and opacity are applied when the flattened image is drawn and are
// not part of that image.
bool CLayerSet::anyChildDirty(bool back) const {
  for (const auto& [id, child] : children_[back ? backChildren_ : frontChildren_]) {
    const IDisplayObject& display = back ? *child->display_[child->backDisplay_] : child->front();
    if (display.getDirtyFlags() != 0) return true;
    if (child->kind_ == KIND_CONTAINER && child->anyChildDirty(back)) return true;
  }
  return false;
}

void CLayerSet::renderIntermediate(const CMatrix2D& matrix, float opacity) {
  const bool back = backPage_;
  std::shared_ptr<ISurface> image = intermediate_->getImage();
  // The image is reused as long as it exists, no update has marked it stale and no child has
  // changed since.
  if (!image || intermediateStale_ || anyChildDirty(back)) {
    CHitRegionList regions;
    // Identity matrix and skipLocal give bounds in the container's own space, so moving or fading
    // the container needs no redraw of the image.
    display_[back ? backDisplay_ : frontDisplay_]->collectHitRegions(regions, CMatrix2D(), true);
    // Nothing of size below: nothing to flatten.
    if (regions.empty()) return;
    // Starting from the opposite extremes lets the first point replace all four. lowest() is
    // needed because min() of a float is the smallest positive value, not the most negative one.
    float minX = std::numeric_limits<float>::max();
    float minY = minX;
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = maxX;
    for (const CHitPolygon& polygon : regions) {
      for (const CHitPoint& point : polygon) {
        minX = std::min(minX, point.x);
        minY = std::min(minY, point.y);
        maxX = std::max(maxX, point.x);
        maxY = std::max(maxY, point.y);
      }
    }
    // Both edges count: points from 0 to 99 give a width of 100.
    const float floatWidth = std::floor(maxX - minX + 1.0f);
    const float floatHeight = std::floor(maxY - minY + 1.0f);
    // Bounds beyond any surface (or not finite) cannot be flattened.
    const auto limit = static_cast<float>(CSurface::kMaxSide);
    // Written as a negated test so that NaN, which fails every such comparison, returns here too.
    // It must precede the casts, as converting a float outside the range of int is undefined.
    if (!(floatWidth <= limit && floatHeight <= limit)) return;
    const int width = static_cast<int>(floatWidth);
    const int height = static_cast<int>(floatHeight);
    if (!image || image->getWidth() != width || image->getHeight() != height) {
      image = renderer_->createSurface();
      // A nonzero result means failure. Returning here is early enough that the renderer's target
      // has not been changed yet.
      if (image->create(width, height, kPixelFormatAlpha, ISurface::kRenderTarget)) return;
    }
    // Set again on every redraw so that the layer drops its prepared copy
    // of the old content.
    intermediate_->setImage(image);

    // The previous target need not be the screen: this container may itself lie inside another one
    // that is being flattened.
    ISurface* savedTarget = renderer_->getTarget();
    renderer_->setTarget(image.get());
    renderer_->setOffscreenState(IGraphicsRenderer::kOffscreenFirst);
    CMatrix2D offset;
    // Moves the top left corner of the bounds to pixel 0,0: with minX = -20, a point at -20 lands
    // on 0. The setX and setY calls below give the image that offset back.
    offset.translate(-minX, -minY);
    for (const auto& child : childSnapshot(back)) {
      if (back) {
        // Full opacity, because the container's opacity is applied once to the finished image.
        // Applied here as well it would count twice, and overlapping children would show through
        // each other.
        child->renderBack(offset, 255.0f);
      } else {
        child->render(offset, 255.0f);
      }
    }
    renderer_->setTarget(savedTarget);
    renderer_->setOffscreenState(IGraphicsRenderer::kOffscreenNone);
    intermediateStale_ = false;
    // floor(v + 0.5) rounds to the nearest integer for negative values too: -2.3 gives floor(-1.8)
    // = -2, where a bare cast of -1.8 would give -1.
    intermediate_->setX(static_cast<int>(std::floor(minX + 0.5f)));
    intermediate_->setY(static_cast<int>(std::floor(minY + 0.5f)));
  }
  // Reached with a fresh or a reused image; matrix and opacity already include those of the
  // container.
  intermediate_->render(matrix, opacity);
}

void CLayerSet::setIntermediateRender(bool on) {
  display_changes::note();
  if (kind_ != KIND_CONTAINER) return;
  if (!on) {
    intermediate_.reset();
  } else if (!intermediate_ && renderer_) {
    // Turning it on twice keeps the existing layer and its image; turning it off drops both from
    // this node.
    intermediate_ = renderer_->createLayer();
  }
}

// ---- hit regions

void CLayerSet::collectHitRegions(CHitRegionList& list, const CMatrix2D& matrix, bool skipLocal) {
  display_[frontDisplay_]->collectHitRegions(list, matrix, skipLocal);
}

void CLayerSet::collectBackHitRegions(CHitRegionList& list, const CMatrix2D& matrix, bool skipLocal) {
  withFlag(backPage_, [&] { display_[backDisplay_]->collectHitRegions(list, matrix, skipLocal); });
}

void CLayerSet::collectChildHitRegions(CHitRegionList& list, const CMatrix2D& matrix) {
  const bool back = backPage_;
  // skipLocal is not passed down: it concerns only the node that was asked, and the children below
  // still apply their own transforms.
  for (const auto& child : childSnapshot(back)) {
    if (back) {
      child->collectBackHitRegions(list, matrix, false);
    } else {
      child->collectHitRegions(list, matrix, false);
    }
  }
}

// ---- pages

std::vector<std::shared_ptr<CLayerSet>> CLayerSet::childSnapshot(bool back) const {
  const TChildren& children = children_[back ? backChildren_ : frontChildren_];
  std::vector<std::shared_ptr<CLayerSet>> items;
  items.reserve(children.size());
  // The copied shared pointers keep a child alive even if a handler removes it from the tree
  // during the walk.
  for (const auto& [id, child] : children) items.push_back(child);
  return items;
}

std::vector<std::shared_ptr<IDisplayObject>> CLayerSet::snapshot(bool back) const {
  std::vector<std::shared_ptr<IDisplayObject>> items;
  if (kind_ != KIND_CONTAINER) {
    items.push_back(display_[back ? backDisplay_ : frontDisplay_]);
    return items;
  }
  for (auto& child : childSnapshot(back)) items.push_back(std::move(child));
  return items;
}

std::shared_ptr<IDisplayObject> CLayerSet::getWritableBackDisplay() {
  if (frontDisplay_ == backDisplay_) {
    // The other slot is free at this point, as commit empties the slot it leaves. The clone
    // carries the current values, so the back page starts out looking like the front one.
    backDisplay_ = 1 - frontDisplay_;
    display_[backDisplay_] = display_[frontDisplay_]->clone(true);
    // layer_ has to follow display_ into the new slot, because pageLayers and commit expect the
    // two to match.
    if (kind_ == KIND_LAYER) layer_[backDisplay_] = std::dynamic_pointer_cast<ILayer>(display_[backDisplay_]);
  }
  return display_[backDisplay_];
}

void CLayerSet::makeBackChildrenPrivate() {
  if (frontChildren_ != backChildren_) return;
  backChildren_ = 1 - frontChildren_;
  // Copies the map but not the children: both pages still point to the same nodes, and a change
  // inside a child is split by that child's own pages.
  children_[backChildren_] = children_[frontChildren_];
}

void CLayerSet::commit() {
  display_changes::note();
  // Walks the back page's children, the ones that stay. A child found only on the front page is
  // let go when that map is cleared below.
  for (const auto& [id, child] : children_[backChildren_]) child->commit();
  // With front 0 and back 1, slot 0 is emptied and both indices become 1. With equal indices the
  // slot is shared, and emptying it would lose the only object.
  if (frontDisplay_ != backDisplay_) {
    display_[frontDisplay_].reset();
    layer_[frontDisplay_].reset();
  }
  if (frontChildren_ != backChildren_) children_[frontChildren_].clear();
  frontDisplay_ = backDisplay_;
  frontChildren_ = backChildren_;
}

std::shared_ptr<CLayerSet> CLayerSet::find(std::string_view path) const {
  std::string_view head, rest;
  bool hasRest = false;
  splitPath(path, head, rest, hasRest);
  if (head.empty()) return nullptr;
  // Searching the back page lets a command find a layer that was added but not yet committed.
  const TChildren& children = children_[backChildren_];
  const auto it = children.find(std::string(head));
  if (it == children.end()) return nullptr;
  if (!hasRest) return it->second;
  if (it->second->kind_ != KIND_CONTAINER) return nullptr;
  // A trailing dot as in "a." passes an empty rest on, which the child answers with an empty
  // result.
  return it->second->find(rest);
}

void CLayerSet::clearChildren() {
  display_changes::note();
  children_[0].clear();
  children_[1].clear();
  // Joins the indices again, so the next setChild makes a new split instead of writing to a slot
  // that counts as separate. The display pages are left alone.
  backChildren_ = frontChildren_;
}

void CLayerSet::setChild(std::string_view path, const std::shared_ptr<CLayerSet>& layer) {
  display_changes::note();
  std::string_view head, rest;
  bool hasRest = false;
  splitPath(path, head, rest, hasRest);
  const std::string key(head);
  if (!hasRest) {
    // Splits before writing; otherwise the change would appear on the front page at once.
    makeBackChildrenPrivate();
    if (layer) {
      children_[backChildren_][key] = layer;
    } else {
      children_[backChildren_].erase(key);
    }
    return;
  }
  // Going down into an existing child needs no split here, since this map keeps the same pointer;
  // the node that holds the last id splits its own map.
  const TChildren& children = children_[backChildren_];
  auto it = children.find(key);
  std::shared_ptr<CLayerSet> child;
  if (it != children.end()) {
    if (it->second->kind_ != KIND_CONTAINER) return;
    child = it->second;
  } else {
    // Removing below a missing container does nothing, so no empty containers are left behind. The
    // kind test also ensures that createSet(nullptr) builds a container and not a wrapper around
    // nothing.
    if (!layer || kind_ != KIND_CONTAINER) return;
    makeBackChildrenPrivate();
    child = createSet(nullptr);
    // Indexed afresh because the split may have changed backChildren_, while children still refers
    // to the map used before it.
    children_[backChildren_][key] = child;
  }
  child->setChild(rest, layer);
}

// ---- property writes

std::vector<ILayer*> CLayerSet::pageLayers() const {
  std::vector<ILayer*> layers;
  if (kind_ != KIND_LAYER) return layers;
  layers.push_back(layer_[frontDisplay_].get());
  // A shared layer is listed once, so that a setter does not run twice on it. The raw pointers are
  // valid only as long as the pages keep their layers.
  if (layer_[backDisplay_] != layer_[frontDisplay_]) layers.push_back(layer_[backDisplay_].get());
  return layers;
}

template <typename F>
void CLayerSet::writeBoth(F apply) {
  // Does not split the pages, so the new value shows at once on both; a change meant for the back
  // page alone goes through getWritableBackDisplay.
  apply(*display_[frontDisplay_]);
  if (display_[backDisplay_] != display_[frontDisplay_]) apply(*display_[backDisplay_]);
}

void CLayerSet::setX(int x) { writeBoth([&](IDisplayObject& d) { d.setX(x); }); }
void CLayerSet::setY(int y) { writeBoth([&](IDisplayObject& d) { d.setY(y); }); }
void CLayerSet::setAlpha(int alpha) { writeBoth([&](IDisplayObject& d) { d.setAlpha(alpha); }); }
void CLayerSet::setAnchorX(int x) { writeBoth([&](IDisplayObject& d) { d.setAnchorX(x); }); }
void CLayerSet::setAnchorY(int y) { writeBoth([&](IDisplayObject& d) { d.setAnchorY(y); }); }
void CLayerSet::setXScale(int scale) { writeBoth([&](IDisplayObject& d) { d.setXScale(scale); }); }
void CLayerSet::setYScale(int scale) { writeBoth([&](IDisplayObject& d) { d.setYScale(scale); }); }
void CLayerSet::setRotate(int degrees) { writeBoth([&](IDisplayObject& d) { d.setRotate(degrees); }); }
void CLayerSet::setReverseX(bool on) { writeBoth([&](IDisplayObject& d) { d.setReverseX(on); }); }
void CLayerSet::setReverseY(bool on) { writeBoth([&](IDisplayObject& d) { d.setReverseY(on); }); }
void CLayerSet::setClipRect(const IRect& clip) { writeBoth([&](IDisplayObject& d) { d.setClipRect(clip); }); }
void CLayerSet::setLayerMode(int mode) { writeBoth([&](IDisplayObject& d) { d.setLayerMode(mode); }); }
void CLayerSet::setVisible(bool on) { writeBoth([&](IDisplayObject& d) { d.setVisible(on); }); }

// ---- ILayer

std::shared_ptr<ISurface> CLayerSet::getImage() const {
  // The kind has to be tested first here and in the getters below: layer_ is empty for the other
  // kinds.
  return kind_ == KIND_LAYER ? layer_[frontDisplay_]->getImage() : nullptr;
}

std::shared_ptr<ISurface> CLayerSet::getMask() const {
  return kind_ == KIND_LAYER ? layer_[frontDisplay_]->getMask() : nullptr;
}

int CLayerSet::getModeParameter() const {
  return kind_ == KIND_LAYER ? layer_[frontDisplay_]->getModeParameter() : 0;
}

int CLayerSet::getClickableThreshold() const {
  return kind_ == KIND_LAYER ? layer_[frontDisplay_]->getClickableThreshold() : 0;
}

bool CLayerSet::getDraggable() const { return kind_ == KIND_LAYER && layer_[frontDisplay_]->getDraggable(); }

ILayer::THandler CLayerSet::getHandler(int kind) const {
  return kind_ == KIND_LAYER ? layer_[frontDisplay_]->getHandler(kind) : THandler();
}

bool CLayerSet::isHandlerEnabled(int kind) const {
  return kind_ == KIND_LAYER && layer_[frontDisplay_]->isHandlerEnabled(kind);
}

void CLayerSet::setImage(const std::shared_ptr<ISurface>& image) {
  // For the other kinds pageLayers is empty, so this and the setters below do nothing.
  for (ILayer* layer : pageLayers()) layer->setImage(image);
}

void CLayerSet::setMask(const std::shared_ptr<ISurface>& mask) {
  for (ILayer* layer : pageLayers()) layer->setMask(mask);
}

void CLayerSet::setModeParameter(int value) {
  for (ILayer* layer : pageLayers()) layer->setModeParameter(value);
}

void CLayerSet::setClickableThreshold(int value) {
  for (ILayer* layer : pageLayers()) layer->setClickableThreshold(value);
}

void CLayerSet::setDraggable(bool on) {
  for (ILayer* layer : pageLayers()) layer->setDraggable(on);
}

void CLayerSet::setHandler(int kind, const THandler& handler) {
  // Written to both pages, the handler answers events before the commit and is still there once
  // commit has dropped the old front layer.
  for (ILayer* layer : pageLayers()) layer->setHandler(kind, handler);
}

void CLayerSet::setHandlerEnabled(int kind, bool on) {
  for (ILayer* layer : pageLayers()) layer->setHandlerEnabled(kind, on);
}

void CLayerSet::beginDrag() {
  // Runs the dragin handler: once, on the page that is shown.
  if (kind_ == KIND_LAYER) layer_[frontDisplay_]->beginDrag();
}
