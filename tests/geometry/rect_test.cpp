/*
 * Checks an integer rectangle whose right and bottom edges belong to it, so a width of 5 from x 10
 * ends at 14. The tests build or change a rectangle and compare its four edges and its size
 * together, which shows an edge that moved by mistake.
 */
#include "geometry/rect.h"

#include <gtest/gtest.h>

namespace {

struct Edges {
  int left, top, right, bottom, width, height;
};

void expectEdges(const CRect& r, const Edges& e) {
  EXPECT_EQ(r.getX(), e.left);
  EXPECT_EQ(r.getY(), e.top);
  EXPECT_EQ(r.getRight(), e.right);
  EXPECT_EQ(r.getBottom(), e.bottom);
  EXPECT_EQ(r.getWidth(), e.width);
  EXPECT_EQ(r.getHeight(), e.height);
}

TEST(RectTest, ConstructionKeepsEdgesInclusive) {
  // The default rectangle is the exception to the inclusive rule: its right edge is 0 and its
  // width is 0, not 1.
  expectEdges(CRect(), {0, 0, 0, 0, 0, 0});
  expectEdges(CRect(10, 20, 5, 3), {10, 20, 14, 22, 5, 3});
  expectEdges(CRect(10, 20, 14, 22, true), {10, 20, 14, 22, 5, 3});
  EXPECT_EQ(CRect(10, 20, 5, 3).getArea(), 15);
}

// With the keep flag the opposite edge moves along and the size stays. Without it only the named
// edge moves: setX(12) leaves right at 14, so the width becomes 14 - 12 + 1 = 3. A height of 0
// puts bottom at 19, one above top.
TEST(RectTest, SettersFollowTheKeepFlags) {
  struct Case {
    const char* name;
    void (*apply)(CRect&);
    Edges expected;
  };
  // Every case starts from (10, 20) 5x3: right 14, bottom 22.
  const Case cases[] = {
      {"setX keep", [](CRect& r) { r.setX(0, true); }, {0, 20, 4, 22, 5, 3}},
      {"setX", [](CRect& r) { r.setX(12); }, {12, 20, 14, 22, 3, 3}},
      {"setY keep", [](CRect& r) { r.setY(0, true); }, {10, 0, 14, 2, 5, 3}},
      {"setY", [](CRect& r) { r.setY(21); }, {10, 21, 14, 22, 5, 2}},
      {"setRight keep", [](CRect& r) { r.setRight(20, true); }, {16, 20, 20, 22, 5, 3}},
      {"setRight", [](CRect& r) { r.setRight(20); }, {10, 20, 20, 22, 11, 3}},
      {"setBottom keep", [](CRect& r) { r.setBottom(30, true); }, {10, 28, 14, 30, 5, 3}},
      {"setBottom", [](CRect& r) { r.setBottom(30); }, {10, 20, 14, 30, 5, 11}},
      {"setWidth", [](CRect& r) { r.setWidth(1); }, {10, 20, 10, 22, 1, 3}},
      {"setHeight", [](CRect& r) { r.setHeight(0); }, {10, 20, 14, 19, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRect r(10, 20, 5, 3);
    c.apply(r);
    expectEdges(r, c.expected);
  }
}

TEST(RectTest, SetCopiesEdgesAndEqualityComparesThem) {
  CRect r(1, 2, 3, 4);
  r.set(CRect(-5, 7, 100, 8));
  // Right is -5 + 100 - 1 = 94 and bottom is 7 + 8 - 1 = 14.
  expectEdges(r, {-5, 7, 94, 14, 100, 8});
  EXPECT_TRUE(r.equals(CRect(-5, 7, 94, 14, true)));
  EXPECT_FALSE(r.equals(CRect(-5, 7, 94, 15, true)));
  EXPECT_FALSE(CRect() == CRect(0, 0, 2, 2));
}

}  // namespace
