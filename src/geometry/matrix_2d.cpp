/*
 * Implements the affine matrix by updating its six elements in place. Each mutating operation ends
 * in snap(), which removes rounding residue before the next one builds on it, and the comparisons
 * use the same epsilon as an absolute tolerance.
 */
#include "geometry/matrix_2d.h"

#include <cmath>

namespace {

void snapElement(float& value) {
  if (std::fabs(value) < CMatrix2D::kEpsilon) value = 0.0f;
}

bool near(float a, float b) { return std::fabs(a - b) < CMatrix2D::kEpsilon; }

}  // namespace

// A singular other yields a plain copy, since invert() leaves such a matrix unchanged.
CMatrix2D::CMatrix2D(const CMatrix2D& other, bool inverted) : CMatrix2D(other) {
  if (inverted) invert();
}

void CMatrix2D::snap() {
  snapElement(m11_);
  snapElement(m12_);
  snapElement(tx_);
  snapElement(m21_);
  snapElement(m22_);
  snapElement(ty_);
}

void CMatrix2D::translate(float dx, float dy) {
  // The offset passes through the linear part first: after scale(2, 2), translate(3, 0) adds 6 to
  // tx.
  tx_ += m11_ * dx + m12_ * dy;
  ty_ += m21_ * dx + m22_ * dy;
  snap();
}

void CMatrix2D::scale(float sx, float sy) {
  m11_ *= sx;
  m21_ *= sx;
  m12_ *= sy;
  m22_ *= sy;
  snap();
}

void CMatrix2D::rotate(float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  // All four products need the old elements, so nothing is stored until the last one is computed.
  const float m11 = m11_ * c + m12_ * s;
  const float m12 = m12_ * c - m11_ * s;
  const float m21 = m21_ * c + m22_ * s;
  const float m22 = m22_ * c - m21_ * s;
  m11_ = m11;
  m12_ = m12;
  m21_ = m21;
  m22_ = m22;
  snap();
}

bool CMatrix2D::invert() {
  const float det = m11_ * m22_ - m12_ * m21_;
  if (det == 0.0f) return true;
  const float e = 1.0f / det;
  // The translation and the diagonal are computed into locals because they read elements that the
  // assignments below overwrite.
  const float tx = (m12_ * ty_ - m22_ * tx_) * e;
  const float ty = (m21_ * tx_ - m11_ * ty_) * e;
  const float m11 = m22_ * e;
  const float m22 = m11_ * e;
  m12_ = -m12_ * e;
  m21_ = -m21_ * e;
  m11_ = m11;
  m22_ = m22;
  tx_ = tx;
  ty_ = ty;
  snap();
  return false;
}

void CMatrix2D::transformPoint(float x, float y, float& outX, float& outY) const {
  const float ox = m11_ * x + m12_ * y + tx_;
  const float oy = m21_ * x + m22_ * y + ty_;
  outX = ox;
  outY = oy;
}

bool CMatrix2D::equals(const CMatrix2D& other) const {
  return linearEquals(other) && near(tx_, other.tx_) && near(ty_, other.ty_);
}

bool CMatrix2D::linearEquals(const CMatrix2D& other) const {
  return near(m11_, other.m11_) && near(m12_, other.m12_) && near(m21_, other.m21_) &&
         near(m22_, other.m22_);
}
