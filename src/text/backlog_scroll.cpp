/*
 * Shows a long column of kept pages while typesetting just those that meet the screen. Each update
 * and each render first fits the range first_ to last_: it follows pages dropped from the front of
 * the store, lays out when there is no range, then trims and extends the range by box tests.
 * Offsets are worked out once per layout and stay fixed until the next, so scrolling costs no new
 * layout. offsets_, shown_ and the range use the same page indexes and have to move together.
 */
#include "text/backlog_scroll.h"

#include <algorithm>

#include "text/linkable_text_layer.h"

CBacklogScroll::CBacklogScroll(const CBackLog& pages, TPageLayer pageLayer, TSceneArea scene, CBackLog::TVoice voice)
    : pages_(pages), pageLayer_(std::move(pageLayer)), scene_(std::move(scene)), voice_(std::move(voice)) {}

std::shared_ptr<IDisplayObject> CBacklogScroll::clone(bool copyValues) const {
  auto copy = std::make_shared<CBacklogScroll>(pages_, pageLayer_, scene_, voice_);
  // Margins go along even when the values do not; the range then stays at -1 and the copy lays
  // itself out at its first update.
  copy->margins_ = margins_;
  if (copyValues) {
    copy->copyValuesFrom(*this);
    // The copy lays its pages out as this one did and shows the same page
    // layers until it needs others.
    copy->shown_ = shown_;
    copy->first_ = first_;
    copy->last_ = last_;
    copy->scrollMax_ = scrollMax_;
    copy->offsets_ = offsets_;
    copy->droppedAtLayout_ = droppedAtLayout_;
  }
  return copy;
}

void CBacklogScroll::resetRange() {
  shown_.clear();
  offsets_.clear();
  // A negative first_ is what makes the next fitRange lay out again.
  first_ = last_ = -1;
  addDirtyFlags(DIRTY_IMAGE);
}

void CBacklogScroll::setMargins(int top, int middle, int bottom) { margins_ = {top, middle, bottom}; }

std::int32_t CBacklogScroll::offsetOf(std::size_t page) const { return page < offsets_.size() ? offsets_[page] : 0; }

CLinkableTextLayer* CBacklogScroll::pageLayerOf(std::int32_t page) const {
  const auto found = shown_.find(page);
  return found == shown_.end() ? nullptr : found->second.get();
}

// Takes the scene's corners back through the inverse matrix, so pages are tested in the layer's
// own pixels. The box encloses all four corners, which also covers a turned layer.
CBacklogScroll::CBox CBacklogScroll::viewBox(const CMatrix2D& worldMatrix) const {
  const CMatrix2D inverse(worldMatrix, true);
  CBox box{1e30f, 1e30f, -1e30f, -1e30f};
  for (const CPoint& corner : scene_()) {
    float x = 0, y = 0;
    inverse.transformPoint(static_cast<float>(corner.getX()), static_cast<float>(corner.getY()), x, y);
    box.left = std::min(box.left, x);
    box.top = std::min(box.top, y);
    box.right = std::max(box.right, x);
    box.bottom = std::max(box.bottom, y);
  }
  return box;
}

// The page must have both an offset and a kept page: neither index is checked here.
CBacklogScroll::CBox CBacklogScroll::regionOf(std::int32_t page) const {
  const CBackLog::CPage& kept = pages_.page(static_cast<std::size_t>(page));
  const float offset = static_cast<float>(offsets_[static_cast<std::size_t>(page)]);
  return CBox{static_cast<float>(kept.left), offset + static_cast<float>(kept.top), static_cast<float>(kept.right),
              offset + static_cast<float>(kept.bottom)};
}

// Example with margins 10, 5, 20 and two pages of 100 and 50 rows: the offsets are 10 and 115, and
// y ends at 115 + 50 + 5 + 20 = 190, as the middle margin also follows the last page. In a view
// 150 high the scroll maximum is 150 - 190 = -40.
void CBacklogScroll::layOut(CBox& view) {
  droppedAtLayout_ = pages_.dropped();
  offsets_.clear();
  std::int64_t y = margins_[0];
  for (std::size_t page = 0; page < pages_.size(); ++page) {
    // The sum runs in 64 bits and is clamped as it is stored, so a very long backlog cannot
    // overflow it.
    offsets_.push_back(static_cast<std::int32_t>(std::clamp<std::int64_t>(y, INT32_MIN, INT32_MAX)));
    const CBackLog::CPage& kept = pages_.page(page);
    // Edges are inclusive, hence the 1: top 0 and bottom 99 make 100 rows.
    y += std::int64_t{kept.bottom} - kept.top + 1 + margins_[1];
  }
  y += margins_[2];
  first_ = last_ = static_cast<std::int32_t>(pages_.size()) - 1;
  show(last_);
  // The newest page ends at the bottom of the screen.
  const std::int64_t height = static_cast<std::int64_t>(view.bottom - view.top + 1.0f);
  scrollMax_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(height - y, INT32_MIN, INT32_MAX));
  setY(scrollMax_);
  view.top -= static_cast<float>(scrollMax_);
  view.bottom -= static_cast<float>(scrollMax_);
}

void CBacklogScroll::show(std::int32_t page) {
  // A page that gets no layer is left out of shown_, so the next fit tries it again.
  if (shown_.count(page) || !pageLayer_) return;
  std::shared_ptr<CLinkableTextLayer> layer = pageLayer_();
  if (!layer) return;
  pages_.render(static_cast<std::size_t>(page), *layer, voice_);
  layer->startAppearance(nullptr, false);
  layer->setY(offsets_[static_cast<std::size_t>(page)]);
  shown_[page] = std::move(layer);
  addDirtyFlags(DIRTY_IMAGE);
}

void CBacklogScroll::hide(std::int32_t page) {
  if (shown_.erase(page) > 0) addDirtyFlags(DIRTY_IMAGE);
}

// Example: with pages 6 to 9 shown and two dropped, the range becomes 4 to 7. The remaining
// offsets keep their values, so the pages on screen do not jump.
void CBacklogScroll::followDrops() {
  const std::uint64_t gone = pages_.dropped() - droppedAtLayout_;
  if (gone == 0) return;
  droppedAtLayout_ = pages_.dropped();
  const auto shift = static_cast<std::int32_t>(std::min<std::uint64_t>(gone, offsets_.size()));
  offsets_.erase(offsets_.begin(), offsets_.begin() + shift);
  std::map<std::int32_t, std::shared_ptr<CLinkableTextLayer>> moved;
  for (auto& [page, layer] : shown_) {
    if (page >= shift) moved[page - shift] = std::move(layer);
  }
  shown_.swap(moved);
  first_ = std::max(first_ - shift, 0);
  last_ -= shift;
  // Every page of the range was dropped; without a range, fitRange lays out afresh.
  if (last_ < first_) first_ = last_ = -1;
}

void CBacklogScroll::fitRange(const CMatrix2D& worldMatrix) {
  followDrops();
  // Pages kept after the layout have no place yet; a cleared backlog none.
  if (static_cast<std::size_t>(last_ + 1) > std::min(offsets_.size(), pages_.size())) resetRange();
  CBox view = viewBox(worldMatrix);
  if (first_ < 0) {
    if (pages_.empty()) return;
    layOut(view);
  }
  // Drop the pages that went out of view, from both ends.
  while (first_ < last_ && !regionOf(first_).meets(view)) hide(first_++);
  while (last_ > first_ && !regionOf(last_).meets(view)) hide(last_--);
  // The trimming above keeps one page even if it is out of view. After a jump the scan finds the
  // first page that meets the view and restarts the range there; if none does, the old page stays
  // as the anchor.
  if (first_ == last_ && !regionOf(first_).meets(view)) {
    const auto laidOut = static_cast<std::int32_t>(offsets_.size());
    for (std::int32_t page = 0; page < laidOut; ++page) {
      if (!regionOf(page).meets(view)) continue;
      hide(first_);
      first_ = last_ = page;
      break;
    }
  }
  // Take in the pages that came into view next to them.
  while (first_ > 0 && regionOf(first_ - 1).meets(view)) --first_;
  while (last_ + 1 < static_cast<std::int32_t>(offsets_.size()) && regionOf(last_ + 1).meets(view)) ++last_;
  // Pages already typeset return at once from show, so only new ones cost anything.
  for (std::int32_t page = first_; page <= last_; ++page) show(page);
}

void CBacklogScroll::onUpdate(const CMatrix2D& worldMatrix, float opacity, int) {
  fitRange(worldMatrix);
  for (const auto& [page, layer] : shown_) layer->update(worldMatrix, opacity);
}

void CBacklogScroll::onRender(const CMatrix2D& worldMatrix, float opacity, int) {
  // A move since the update (a layer command, then a flip) shows the pages
  // of the new place in this same frame.
  fitRange(worldMatrix);
  for (const auto& [page, layer] : shown_) layer->render(worldMatrix, opacity);
  clearDirtyFlags(DIRTY_IMAGE);
}
