#pragma once
// Rectangles in display units. Right and bottom are inclusive edges:
// right = left + width - 1, so a rectangle one pixel wide has right == left.

#include "geometry/point.h"
#include "geometry/size.h"

class IRect : public IPoint, public ISize {
 public:
  ~IRect() override = default;
  virtual int getRight() const = 0;
  virtual int getBottom() const = 0;
};

class CRect : public IRect {
 public:
  // A default rectangle is all zero (width and height 0, right and bottom 0).
  CRect() = default;
  // fromEdges false: (left, top, width, height); true: (left, top, right, bottom).
  CRect(int left, int top, int c, int d, bool fromEdges = false);
  CRect(const CRect&) = default;
  CRect& operator=(const CRect&) = default;

  int getX() const override { return left_; }
  int getY() const override { return top_; }
  int getRight() const override { return right_; }
  int getBottom() const override { return bottom_; }
  int getWidth() const override { return width_; }
  int getHeight() const override { return height_; }

  int getArea() const { return width_ * height_; }
  // keepWidth moves the opposite edge along; otherwise the opposite edge
  // stays and the width follows.
  void setX(int v, bool keepWidth);
  void setX(int v) { setX(v, false); }
  void setY(int v, bool keepHeight);
  void setY(int v) { setY(v, false); }
  void setRight(int v, bool keepWidth);
  void setRight(int v) { setRight(v, false); }
  void setBottom(int v, bool keepHeight);
  void setBottom(int v) { setBottom(v, false); }
  void setWidth(int v);
  void setHeight(int v);

  // Copies the four edges of other.
  void set(const IRect& other);
  // Equal when left, top, right and bottom are.
  bool equals(const IRect& other) const;
  bool operator==(const CRect& other) const { return equals(other); }

 private:
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  int right_ = 0;
  int bottom_ = 0;
};
