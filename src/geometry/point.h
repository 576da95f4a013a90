#pragma once
// Points in display units (pixels, y downwards). Header-only: the input
// code, below the display tree, uses them too.

class IPoint {
 public:
  virtual ~IPoint() = default;
  virtual int getX() const = 0;
  virtual int getY() const = 0;
};

class CPoint : public IPoint {
 public:
  CPoint() = default;
  CPoint(int x, int y) : x_(x), y_(y) {}
  CPoint(const CPoint&) = default;
  CPoint& operator=(const CPoint&) = default;

  int getX() const override { return x_; }
  int getY() const override { return y_; }
  void setX(int x) { x_ = x; }
  void setY(int y) { y_ = y; }

  bool operator==(const CPoint& other) const { return x_ == other.x_ && y_ == other.y_; }

 private:
  int x_ = 0;
  int y_ = 0;
};
