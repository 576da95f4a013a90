/*
 * Checks how a display object turns its settings into a world matrix, an opacity and hit regions,
 * and when its passes run. Setters mark dirty bits, update combines the object with its parent's
 * matrix and opacity, and render follows with the same arguments. The recording object adds a
 * record to a shared log for each pass that reaches it, so the tests read the log's size and
 * entries to see what ran and with which values. Tests that look at single dirty bits settle the
 * object first, because a new one starts with bits already set.
 */
#include "scene/display_object_impl.h"

#include <gtest/gtest.h>

#include "support/recording_object.h"

namespace {

using Log = std::shared_ptr<std::vector<CPassRecord>>;

// The log is shared with the object, so a test can read or clear it between passes. The object is
// 4 wide and 3 high, which the hit region and clone tests rely on.
class DisplayObjectTest : public ::testing::Test {
 protected:
  Log log = std::make_shared<std::vector<CPassRecord>>();
  std::shared_ptr<CRecordingObject> object = std::make_shared<CRecordingObject>("o", log, 4, 3);
};

// Scales are fixed point with 0x10000 as 1. Both low dirty bits start set, so a new object counts
// as changed before its first pass. Without a size the right edge stays 0 even at x 5, and no hit
// region is added.
TEST_F(DisplayObjectTest, DefaultsAndNoSizeOfAPlainObject) {
  CDisplayObject plain;
  EXPECT_EQ(plain.getAlpha(), 255);
  EXPECT_EQ(plain.getXScale(), 0x10000);
  EXPECT_EQ(plain.getYScale(), 0x10000);
  EXPECT_TRUE(plain.getVisible());
  EXPECT_EQ(plain.getDirtyFlags(), 3);
  plain.setX(5);
  EXPECT_EQ(plain.getRight(), 0);
  EXPECT_EQ(plain.getWidth(), 0);
  CHitRegionList regions;
  plain.collectHitRegions(regions, CMatrix2D(), false);
  EXPECT_TRUE(regions.empty());
}

// Bit 1 stands for the matrix and bit 2 for the geometry: moving sets 1, scaling, turning and
// mirroring set both, and clipping sets 2. Alpha and visibility set none.
TEST_F(DisplayObjectTest, SettersMarkTheirDirtyBitsOnlyOnChange) {
  struct Case {
    const char* name;
    void (*apply)(IDisplayObject&);
    int expectedFlags;
  };
  const Case cases[] = {
      {"x", [](IDisplayObject& o) { o.setX(1); }, 1},
      {"y same", [](IDisplayObject& o) { o.setY(0); }, 0},
      {"anchor x", [](IDisplayObject& o) { o.setAnchorX(3); }, 1},
      {"anchor y", [](IDisplayObject& o) { o.setAnchorY(3); }, 1},
      {"x scale", [](IDisplayObject& o) { o.setXScale(0x8000); }, 3},
      {"y scale same", [](IDisplayObject& o) { o.setYScale(0x10000); }, 0},
      {"rotate", [](IDisplayObject& o) { o.setRotate(45); }, 3},
      {"rotate 360 is 0", [](IDisplayObject& o) { o.setRotate(360); }, 0},
      {"reverse x", [](IDisplayObject& o) { o.setReverseX(true); }, 3},
      {"reverse y", [](IDisplayObject& o) { o.setReverseY(true); }, 3},
      {"clip", [](IDisplayObject& o) { o.setClipRect(CRect(1, 1, 2, 2)); }, 2},
      {"clip same edges", [](IDisplayObject& o) { o.setClipRect(CRect()); }, 0},
      {"layer mode 3", [](IDisplayObject& o) { o.setLayerMode(3); }, 4},
      {"layer mode 2", [](IDisplayObject& o) { o.setLayerMode(2); }, 0},
      {"alpha", [](IDisplayObject& o) { o.setAlpha(10); }, 0},
      {"visible", [](IDisplayObject& o) { o.setVisible(false); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRecordingObject o("o", log, 4, 3);
    // A new object starts at 3, which would hide the bits the setter adds.
    o.settle();
    ASSERT_EQ(o.getDirtyFlags(), 0);
    c.apply(o);
    EXPECT_EQ(o.getDirtyFlags(), c.expectedFlags);
  }
}

// The angle is the remainder by 360 with the sign of the input: -370 gives -10, not 350.
TEST_F(DisplayObjectTest, RotateKeepsTheSignOfTheRemainder) {
  const int cases[][2] = {{370, 10}, {-30, -30}, {-370, -10}, {720, 0}, {359, 359}};
  for (const auto& c : cases) {
    object->setRotate(c[0]);
    EXPECT_EQ(object->getRotate(), c[1]) << c[0];
  }
}

// The anchor lands at (110, 60), and each expected point is its offset from the anchor,
// transformed and added to that. With y pointing down, a turn by 90 takes the offset (1, 0) to (0,
// 1), giving (110, 61).
TEST_F(DisplayObjectTest, LocalTransformTurnsScalesAndMirrorsAboutTheAnchor) {
  struct Case {
    const char* name;
    void (*apply)(IDisplayObject&);
    float localX, localY, expectedX, expectedY;
  };
  // Every object sits at (100, 50) with its anchor at (10, 10).
  const Case cases[] = {
      {"anchor stays", [](IDisplayObject& o) { o.setRotate(37); }, 10, 10, 110, 60},
      {"plain offset", [](IDisplayObject&) {}, 0, 0, 100, 50},
      {"rotate 90 clockwise", [](IDisplayObject& o) { o.setRotate(90); }, 11, 10, 110, 61},
      {"x scale 200%", [](IDisplayObject& o) { o.setXScale(0x20000); }, 12, 11, 114, 61},
      {"mirror x", [](IDisplayObject& o) { o.setReverseX(true); }, 12, 11, 108, 61},
      {"mirror y", [](IDisplayObject& o) { o.setReverseY(true); }, 12, 11, 112, 59},
      {"scale then turn",
       [](IDisplayObject& o) {
         // The order shows in the result: the offset (0, 4) is halved to (0, 2) and then turned to
         // (2, 0), giving x 112. Turning first would leave (4, 0) unscaled and give 114.
         o.setYScale(0x8000);
         o.setRotate(-90);
       },
       10, 14, 112, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRecordingObject o("o", log, 4, 3);
    o.setX(100);
    o.setY(50);
    o.setAnchorX(10);
    o.setAnchorY(10);
    c.apply(o);
    // The setters only mark the matrix as changed; the update computes it, so it has to come
    // before the matrix is read.
    o.update(CMatrix2D(), 255);
    float x = 0, y = 0;
    o.getWorldMatrix().transformPoint(c.localX, c.localY, x, y);
    EXPECT_NEAR(x, c.expectedX, 1e-4);
    EXPECT_NEAR(y, c.expectedY, 1e-4);
  }
}

// Opacity is alpha times the parent's opacity divided by 255, kept as a fraction: 128 and 128 give
// about 64.25. Even 1 and 1, about 0.004, still renders; an alpha of 0 does not.
TEST_F(DisplayObjectTest, OpacityDecidesWhetherRenderRuns) {
  struct Case {
    int alpha;
    float parentOpacity;
    bool renders;
    float expectedOpacity;
  };
  const Case cases[] = {
      {255, 255, true, 255}, {128, 128, true, 128.0f * 128 / 255}, {1, 1, true, 1.0f / 255}, {0, 255, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    log->clear();
    object->setAlpha(c.alpha);
    object->update(CMatrix2D(), c.parentOpacity);
    object->render(CMatrix2D(), c.parentOpacity);
    ASSERT_EQ(log->size(), c.renders ? 2u : 1u);
    EXPECT_FALSE((*log)[0].rendering);  // the update pass runs regardless
    EXPECT_FLOAT_EQ((*log)[0].opacity, c.expectedOpacity);
    if (c.renders) {
      EXPECT_FLOAT_EQ((*log)[1].opacity, c.expectedOpacity);
    }
  }
}

TEST_F(DisplayObjectTest, ZeroScaleOrHiddenStopsThePasses) {
  object->setXScale(0);
  object->update(CMatrix2D(), 255);
  object->render(CMatrix2D(), 255);
  EXPECT_TRUE(log->empty());
  EXPECT_EQ(object->getDirtyFlags() & 1, 1);  // not even the matrix is recomputed

  object->setXScale(0x10000);
  // A negative scale stops the update just as zero does; mirroring goes through setReverseX and
  // setReverseY instead.
  object->setYScale(-0x10000);
  object->update(CMatrix2D(), 255);
  EXPECT_TRUE(log->empty());

  object->setYScale(0x10000);
  object->setX(7);
  object->setVisible(false);
  object->update(CMatrix2D(), 255);
  object->render(CMatrix2D(), 255);
  EXPECT_TRUE(log->empty());
  // A hidden object still follows its position.
  EXPECT_FLOAT_EQ(object->getWorldMatrix().getTx(), 7);
  EXPECT_EQ(object->getDirtyFlags(), 2);  // geometry not drawn yet
}

// A parent that only moves sets bit 1 in the pass, while a change of its scale sets bit 2 as well.
// Each update is measured against the parent matrix of the one before, and the render with an
// unchanged matrix reports 0.
TEST_F(DisplayObjectTest, ParentMatrixChangesReachTheDirtyFlagsOfThePass) {
  object->settle();
  CMatrix2D moved;
  moved.translate(5, 0);
  CMatrix2D scaled;
  scaled.scale(2, 2);
  object->update(CMatrix2D(), 255);
  object->update(moved, 255);
  object->update(scaled, 255);
  object->render(scaled, 255);
  ASSERT_EQ(log->size(), 4u);
  EXPECT_EQ((*log)[0].dirtyFlags, 0);
  EXPECT_EQ((*log)[1].dirtyFlags, 1);  // moved only
  EXPECT_EQ((*log)[2].dirtyFlags, 3);  // linear part changed
  EXPECT_EQ((*log)[3].dirtyFlags, 0);
  EXPECT_EQ(object->getDirtyFlags(), 0);
  EXPECT_FLOAT_EQ((*log)[2].world.getM11(), 2);
}

// An object at alpha 0 keeps its geometry bit, so the change is still pending when it becomes
// visible. The second render needs no new update, since alpha sets no dirty bit.
TEST_F(DisplayObjectTest, RenderClearsTheGeometryBitOnlyWhenItDraws) {
  object->setAlpha(0);
  object->update(CMatrix2D(), 255);
  object->render(CMatrix2D(), 255);
  EXPECT_EQ(object->getDirtyFlags(), 2);
  object->setAlpha(255);
  object->render(CMatrix2D(), 255);
  EXPECT_EQ(object->getDirtyFlags(), 0);
}

// The far corner is the last pixel, at (3, 2) for a size of 4 by 3. With x 10 and the parent's 100
// the region runs from 110 to 113. Turned by 90, the corner (3, 2) becomes (-2, 3) and lands at
// (108, 23); the corners keep their order.
TEST_F(DisplayObjectTest, HitRegionIsTheTransformedRectangle) {
  object->setX(10);
  object->setY(20);
  struct Case {
    const char* name;
    bool rotate;
    bool skipLocal;
    CHitPolygon expected;
  };
  CMatrix2D parent;
  parent.translate(100, 0);
  const Case cases[] = {
      {"local", false, false, {{{110, 20}, {113, 20}, {113, 22}, {110, 22}}}},
      {"skip local", false, true, {{{110, 20}, {113, 20}, {113, 22}, {110, 22}}}},
      {"turned 90", true, false, {{{110, 20}, {110, 23}, {108, 23}, {108, 20}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The object is shared by the cases, so the angle is set back to 0 where no turn is wanted.
    object->setRotate(c.rotate ? 90 : 0);
    CHitRegionList regions;
    object->collectHitRegions(regions, parent, c.skipLocal);
    ASSERT_EQ(regions.size(), 1u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(regions[0][i].x, c.expected[i].x, 1e-4);
      EXPECT_NEAR(regions[0][i].y, c.expected[i].y, 1e-4);
    }
  }
}

TEST_F(DisplayObjectTest, CloneCopiesValuesOnlyWhenAsked) {
  object->setX(3);
  object->setRotate(20);
  // Computes the world matrix first, so the comparison below checks a copied result and not two
  // untouched defaults.
  object->update(CMatrix2D(), 255);
  auto copy = std::dynamic_pointer_cast<CDisplayObject>(object->clone(true));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getX(), 3);
  EXPECT_EQ(copy->getRotate(), 20);
  EXPECT_TRUE(copy->getWorldMatrix().equals(object->getWorldMatrix()));
  auto fresh = object->clone(false);
  EXPECT_EQ(fresh->getX(), 0);
  EXPECT_EQ(fresh->getWidth(), 4);  // same class
}

}  // namespace
