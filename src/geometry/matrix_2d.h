#pragma once
// The 2x3 affine matrix of the display tree, in single precision:
//   | m11 m12 tx |
//   | m21 m22 ty |
// applied to a column point as (m11*x + m12*y + tx, m21*x + m22*y + ty).
// translate, scale and rotate multiply on the right, so a chain of calls
// reads outermost first. After every operation elements smaller than the
// single-precision epsilon become exactly 0, which keeps turns by multiples
// of 90 degrees exactly axis-aligned.

class CMatrix2D {
 public:
  static constexpr float kEpsilon = 1.1920929e-7f;

  CMatrix2D() = default;
  CMatrix2D(float m11, float m12, float tx, float m21, float m22, float ty)
      : m11_(m11), m12_(m12), tx_(tx), m21_(m21), m22_(m22), ty_(ty) {}
  CMatrix2D(const CMatrix2D& other, bool inverted);
  CMatrix2D(const CMatrix2D&) = default;
  CMatrix2D& operator=(const CMatrix2D&) = default;

  void translate(float dx, float dy);
  void scale(float sx, float sy);
  // Positive angles turn clockwise on the y-down screen.
  void rotate(float radians);
  // A singular matrix (determinant exactly 0) is left unchanged; answers
  // true in that case.
  bool invert();

  void transformPoint(float x, float y, float& outX, float& outY) const;

  // Every element within epsilon of the other's.
  bool equals(const CMatrix2D& other) const;
  // The same test on the linear part only (translation ignored).
  bool linearEquals(const CMatrix2D& other) const;

  float getM11() const { return m11_; }
  float getM12() const { return m12_; }
  float getTx() const { return tx_; }
  float getM21() const { return m21_; }
  float getM22() const { return m22_; }
  float getTy() const { return ty_; }

 private:
  void snap();

  float m11_ = 1.0f;
  float m12_ = 0.0f;
  float tx_ = 0.0f;
  float m21_ = 0.0f;
  float m22_ = 1.0f;
  float ty_ = 0.0f;
};
