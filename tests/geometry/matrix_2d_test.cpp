/*
 * Checks the 2D affine matrix by applying its operations in a chosen order and reading back the
 * six elements or a transformed point. The snapping tests compare exactly with EXPECT_EQ, while
 * the other numeric checks allow float rounding. invert answers true for a matrix that has no
 * inverse, so the tests expect false when it worked.
 */
#include "geometry/matrix_2d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;

// Elements come row by row: x' = m11 * x + m12 * y + tx and y' = m21 * x + m22 * y + ty.
void expectMatrix(const CMatrix2D& m, float m11, float m12, float tx, float m21, float m22, float ty) {
  EXPECT_FLOAT_EQ(m.getM11(), m11);
  EXPECT_FLOAT_EQ(m.getM12(), m12);
  EXPECT_FLOAT_EQ(m.getTx(), tx);
  EXPECT_FLOAT_EQ(m.getM21(), m21);
  EXPECT_FLOAT_EQ(m.getM22(), m22);
  EXPECT_FLOAT_EQ(m.getTy(), ty);
}

TEST(Matrix2DTest, OperationsMultiplyOnTheRight) {
  CMatrix2D m;
  m.translate(10, 20);
  m.scale(2, 3);
  m.translate(1, 1);  // in scaled units: moves by (2, 3)
  expectMatrix(m, 2, 0, 12, 0, 3, 23);
  float x = 0, y = 0;
  m.transformPoint(5, 5, x, y);
  // 2 * 5 + 12 = 22 and 3 * 5 + 23 = 38.
  EXPECT_FLOAT_EQ(x, 22);
  EXPECT_FLOAT_EQ(y, 38);
}

TEST(Matrix2DTest, RightAnglesSnapToExactAxes) {
  struct Case {
    int degrees;
    float m11, m12, m21, m22;
  };
  const Case cases[] = {
      {90, 0, -1, 1, 0}, {180, -1, 0, 0, -1}, {270, 0, 1, -1, 0}, {-90, 0, 1, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    CMatrix2D m;
    // The float cosine of 90 degrees is about -4e-8, not 0, so the exact comparisons below hold
    // only with snapping.
    m.rotate(static_cast<float>(c.degrees) / 180.0f * kPi);
    // Exact zeros, not merely small values.
    EXPECT_EQ(m.getM11(), c.m11);
    EXPECT_EQ(m.getM12(), c.m12);
    EXPECT_EQ(m.getM21(), c.m21);
    EXPECT_EQ(m.getM22(), c.m22);
  }
}

TEST(Matrix2DTest, PositiveRotationTurnsClockwiseOnScreen) {
  CMatrix2D m;
  m.rotate(90.0f / 180.0f * kPi);
  float x = 0, y = 0;
  m.transformPoint(1, 0, x, y);  // the x axis turns to point down
  EXPECT_FLOAT_EQ(x, 0);
  EXPECT_FLOAT_EQ(y, 1);
}

TEST(Matrix2DTest, TinyElementsSnapToZeroAfterEveryOperation) {
  CMatrix2D m(1, 0, 1e-8f, 0, 1, -1e-7f);
  m.translate(0, 0);
  EXPECT_EQ(m.getTx(), 0.0f);
  EXPECT_EQ(m.getTy(), 0.0f);
  CMatrix2D s;
  s.scale(1e-8f, 1);
  EXPECT_EQ(s.getM11(), 0.0f);
  // Exactly epsilon stays.
  CMatrix2D e;
  e.translate(CMatrix2D::kEpsilon, 0);
  EXPECT_EQ(e.getTx(), CMatrix2D::kEpsilon);
}

TEST(Matrix2DTest, InvertUndoesTheTransform) {
  CMatrix2D m;
  m.translate(100, 50);
  m.rotate(30.0f / 180.0f * kPi);
  m.scale(2, 0.5f);
  CMatrix2D inverse(m, true);
  float x = 0, y = 0, u = 0, v = 0;
  m.transformPoint(7, -3, x, y);
  inverse.transformPoint(x, y, u, v);
  EXPECT_NEAR(u, 7, 1e-4);
  EXPECT_NEAR(v, -3, 1e-4);

  // x' = 2x + 10 inverts to 0.5x' - 5, and y' = 4y + 20 to 0.25y' - 5.
  CMatrix2D pure(2, 0, 10, 0, 4, 20);
  EXPECT_FALSE(pure.invert());
  expectMatrix(pure, 0.5f, 0, -5, 0, 0.25f, -5);
}

TEST(Matrix2DTest, SingularMatrixIsLeftUnchanged) {
  // The determinant is 1 * 4 - 2 * 2 = 0, because the second row's linear part is twice the
  // first's.
  CMatrix2D m(1, 2, 3, 2, 4, 5);
  EXPECT_TRUE(m.invert());
  expectMatrix(m, 1, 2, 3, 2, 4, 5);
  CMatrix2D zero;
  zero.scale(0, 1);
  EXPECT_TRUE(zero.invert());
  expectMatrix(zero, 0, 0, 0, 0, 1, 0);
}

TEST(Matrix2DTest, EqualityUsesEpsilonAndLinearEqualityIgnoresTranslation) {
  const CMatrix2D base(1, 0, 5, 0, 1, 5);
  EXPECT_TRUE(CMatrix2D().equals(CMatrix2D(1, 1e-7f, 0, 0, 1, -1e-7f)));
  EXPECT_FALSE(base.equals(CMatrix2D(1, 0, 6, 0, 1, 5)));
  EXPECT_TRUE(base.linearEquals(CMatrix2D(1, 0, 6, 0, 1, -9)));
  EXPECT_FALSE(base.linearEquals(CMatrix2D(1, 1e-3f, 5, 0, 1, 5)));
}

}  // namespace
