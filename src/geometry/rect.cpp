/*
 * Keeps a rectangle's edges and its size in step: each setter stores one value and derives the
 * dependent one from right = left + width - 1. The sums are done in 64 bits and clamped by
 * saturatedInt, so extreme values stop at the int limits.
 */
#include "geometry/rect.h"

#include "geometry/saturate.h"

CRect::CRect(int left, int top, int c, int d, bool fromEdges) : left_(left), top_(top) {
  if (fromEdges) {
    right_ = c;
    bottom_ = d;
    // Both edges belong to the rectangle, hence the + 1: left 10 and right 14 give width 5.
    width_ = saturatedInt(int64_t{c} - left + 1);
    height_ = saturatedInt(int64_t{d} - top + 1);
  } else {
    width_ = c;
    height_ = d;
    right_ = saturatedInt(int64_t{left} + c - 1);
    bottom_ = saturatedInt(int64_t{top} + d - 1);
  }
}

void CRect::setX(int v, bool keepWidth) {
  left_ = v;
  if (keepWidth) {
    right_ = saturatedInt(int64_t{v} + width_ - 1);
  } else {
    width_ = saturatedInt(int64_t{right_} - v + 1);
  }
}

void CRect::setY(int v, bool keepHeight) {
  top_ = v;
  if (keepHeight) {
    bottom_ = saturatedInt(int64_t{v} + height_ - 1);
  } else {
    height_ = saturatedInt(int64_t{bottom_} - v + 1);
  }
}

void CRect::setRight(int v, bool keepWidth) {
  right_ = v;
  if (keepWidth) {
    // The edge formula solved for left: right 14 and width 5 give 10.
    left_ = saturatedInt(int64_t{v} + 1 - width_);
  } else {
    width_ = saturatedInt(int64_t{v} - left_ + 1);
  }
}

void CRect::setBottom(int v, bool keepHeight) {
  bottom_ = v;
  if (keepHeight) {
    top_ = saturatedInt(int64_t{v} + 1 - height_);
  } else {
    height_ = saturatedInt(int64_t{v} - top_ + 1);
  }
}

void CRect::setWidth(int v) {
  width_ = v;
  right_ = saturatedInt(int64_t{left_} + v - 1);
}

void CRect::setHeight(int v) {
  height_ = v;
  bottom_ = saturatedInt(int64_t{top_} + v - 1);
}

// Sizes are recomputed from the edges, not copied. The width setX derives from the old right edge
// is temporary; setRight replaces it. Copying a default rectangle, whose edges are all 0,
// therefore gives width and height 1.
void CRect::set(const IRect& other) {
  setX(other.getX());
  setY(other.getY());
  setRight(other.getRight());
  setBottom(other.getBottom());
}

bool CRect::equals(const IRect& other) const {
  return left_ == other.getX() && top_ == other.getY() && right_ == other.getRight() &&
         bottom_ == other.getBottom();
}
