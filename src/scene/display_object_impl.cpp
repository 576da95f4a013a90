/*
 * Keeps an object's display properties and turns them into a world matrix and an opacity as the
 * tree is walked. Setters store a value, raise the flags for what became stale and move the change
 * count, so that a new frame is composed. pass, shared by update and render, adds what changed in
 * the parent matrix, rebuilds the world matrix if needed and calls onUpdate or onRender.
 */
#include "scene/display_object_impl.h"

namespace {

constexpr float kPi = 3.1415927f;

// Assigns value to field and answers whether it changed.
template <typename T>
bool assign(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

std::shared_ptr<IDisplayObject> CDisplayObject::clone(bool copyValues) const {
  // Makes a plain CDisplayObject, so a subclass needs its own override to be cloned as its own
  // class.
  auto copy = std::make_shared<CDisplayObject>();
  if (copyValues) copy->copyValuesFrom(*this);
  return copy;
}

void CDisplayObject::setX(int x) {
  // A move changes only the translation, so the geometry flag stays as it is.
  if (assign(x_, x)) addDirtyFlags(DIRTY_WORLD_MATRIX);
}

void CDisplayObject::setY(int y) {
  if (assign(y_, y)) addDirtyFlags(DIRTY_WORLD_MATRIX);
}

void CDisplayObject::setAlpha(int alpha) {
  // No flag is needed, since pass works out the opacity anew each time; only the change count has
  // to move.
  if (assign(alpha_, alpha)) display_changes::note();
}

void CDisplayObject::setAnchorX(int x) {
  if (assign(anchorX_, x)) addDirtyFlags(DIRTY_WORLD_MATRIX);
}

void CDisplayObject::setAnchorY(int y) {
  if (assign(anchorY_, y)) addDirtyFlags(DIRTY_WORLD_MATRIX);
}

void CDisplayObject::setXScale(int scale) {
  // Scale, like rotation and mirroring, changes the linear part of the matrix and not just the
  // translation, so the geometry is marked as well.
  if (assign(xScale_, scale)) addDirtyFlags(DIRTY_WORLD_MATRIX | DIRTY_GEOMETRY);
}

void CDisplayObject::setYScale(int scale) {
  if (assign(yScale_, scale)) addDirtyFlags(DIRTY_WORLD_MATRIX | DIRTY_GEOMETRY);
}

void CDisplayObject::setRotate(int degrees) {
  // Compared after the modulo: 370 on an object at 10 changes nothing, while -330 and 30 count as
  // different.
  if (assign(rotate_, degrees % 360)) addDirtyFlags(DIRTY_WORLD_MATRIX | DIRTY_GEOMETRY);
}

void CDisplayObject::setReverseX(bool on) {
  if (assign(reverseX_, on)) addDirtyFlags(DIRTY_WORLD_MATRIX | DIRTY_GEOMETRY);
}

void CDisplayObject::setReverseY(bool on) {
  if (assign(reverseY_, on)) addDirtyFlags(DIRTY_WORLD_MATRIX | DIRTY_GEOMETRY);
}

void CDisplayObject::setClipRect(const IRect& clip) {
  if (clip_.equals(clip)) return;
  clip_.set(clip);
  addDirtyFlags(DIRTY_GEOMETRY);
}

void CDisplayObject::setLayerMode(int mode) {
  if (!assign(layerMode_, mode)) return;
  display_changes::note();
  // Only switching to the color key marks the derived image stale; other mode changes just move
  // the count.
  if (mode == MODE_COLOR_KEY) addDirtyFlags(DIRTY_IMAGE);
}

void CDisplayObject::setVisible(bool on) {
  if (assign(visible_, on)) display_changes::note();
}

// The last step applies to a point first. With x 100, anchor 10 and a double x scale, local 10
// becomes 0, stays 0 and lands at 110, while local 20 becomes 10, then 20, and lands at 130.
void CDisplayObject::applyLocalTransform(CMatrix2D& matrix) const {
  matrix.translate(static_cast<float>(x_), static_cast<float>(y_));
  matrix.translate(static_cast<float>(anchorX_), static_cast<float>(anchorY_));
  matrix.rotate(static_cast<float>(rotate_) / 180.0f * kPi);
  matrix.scale(static_cast<float>(xScale_) / 65536.0f, static_cast<float>(yScale_) / 65536.0f);
  if (reverseX_) matrix.scale(-1.0f, 1.0f);
  if (reverseY_) matrix.scale(1.0f, -1.0f);
  matrix.translate(static_cast<float>(-anchorX_), static_cast<float>(-anchorY_));
}

void CDisplayObject::pass(const CMatrix2D& parentMatrix, float parentOpacity, bool rendering) {
  // A zero or negative scale hides the object and everything below it.
  if (xScale_ < 1 || yScale_ < 1) return;
  // A copy, because updateWorldMatrix clears its bit in dirtyFlags_ and the hooks must still see
  // it.
  int flags = dirtyFlags_;
  if (!parentMatrix.equals(parentMatrix_)) {
    // A parent that merely moved makes only the world matrix stale; if its linear part differs,
    // the geometry counts as changed too.
    flags |= parentMatrix.linearEquals(parentMatrix_) ? DIRTY_WORLD_MATRIX
                                                      : DIRTY_WORLD_MATRIX | DIRTY_GEOMETRY;
    parentMatrix_ = parentMatrix;
  }
  if (flags & DIRTY_WORLD_MATRIX) updateWorldMatrix();
  if (!visible_) return;
  // Alpha 128 under a parent opacity of 128 gives about 64.25.
  const float opacity = static_cast<float>(alpha_) * parentOpacity / 255.0f;
  if (!rendering) {
    onUpdate(worldMatrix_, opacity, flags);
  } else if (opacity >= CMatrix2D::kEpsilon) {
    onRender(worldMatrix_, opacity, flags);
    // Cleared only after drawing, so an object that is hidden or fully transparent keeps the flag
    // until it is next drawn.
    clearDirtyFlags(DIRTY_GEOMETRY);
  }
}

void CDisplayObject::updateWorldMatrix() {
  worldMatrix_ = parentMatrix_;
  applyLocalTransform(worldMatrix_);
  clearDirtyFlags(DIRTY_WORLD_MATRIX);
}

void CDisplayObject::onUpdate(const CMatrix2D&, float, int) {}

void CDisplayObject::onRender(const CMatrix2D&, float, int) {}

void CDisplayObject::collectHitRegions(CHitRegionList& list, const CMatrix2D& matrix, bool skipLocal) {
  const int width = getWidth();
  const int height = getHeight();
  if (width == 0 || height == 0) return;
  CMatrix2D transform(matrix);
  // Under the object's own transform the corners are local pixels (0 to
  // width - 1); without it they are the edges in the parent's coordinates.
  float left = static_cast<float>(getX());
  float top = static_cast<float>(getY());
  if (!skipLocal) {
    applyLocalTransform(transform);
    left = 0.0f;
    top = 0.0f;
  }
  // Edges are inclusive: a width of 100 at x 20 spans 0 to 99 locally, or 20 to 119 with
  // skipLocal.
  const float right = left + static_cast<float>(width - 1);
  const float bottom = top + static_cast<float>(height - 1);
  CHitPolygon polygon;
  // The corners go round the rectangle in order, so the polygon's sides do not cross.
  const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  for (int i = 0; i < 4; ++i) {
    transform.transformPoint(corners[i][0], corners[i][1], polygon[static_cast<size_t>(i)].x,
                             polygon[static_cast<size_t>(i)].y);
  }
  list.push_back(polygon);
}
