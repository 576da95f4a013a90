/*
 * Checks CLayer's own bookkeeping without drawing anything: size, mask, dirty flags, hit tests,
 * handlers, dragging, cloning and hover. Small in-memory surfaces serve as images, and the fixture
 * hands each test a fresh layer with null renderer and input; the hover test alone supplies a
 * CInput. Tests that depend on hit testing call update() first, because the hit goes through the
 * matrix given there.
 */
#include "render/image_layer.h"

#include <gtest/gtest.h>

#include "input/input.h"
#include "render/memory_surface.h"

namespace {

// create() returns true on failure. The check is an EXPECT because gtest's ASSERT macros need a
// function returning void, so a failed create is reported but the test carries on.
std::shared_ptr<ISurface> surface(int width, int height, int format, uint32_t fill = 0) {
  auto s = std::make_shared<CSurface>();
  EXPECT_FALSE(s->create(width, height, format, 0));
  s->fill(fill);
  return s;
}

// Writes one 32-bit pixel.
void setPixel(ISurface& s, int x, int y, uint32_t value) {
  // Stores the low byte first, so 0xAARRGGBB lands as B, G, R, A on any host. The surface must
  // have four bytes per pixel.
  uint8_t* p = s.getRow(y) + x * 4;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

class ImageLayerTest : public ::testing::Test {
 protected:
  CLayer layer{nullptr, nullptr};
};

TEST_F(ImageLayerTest, SizeComesFromTheClipOrTheImage) {
  // With no image the bottom edge at y = 0 is 0, not the -1 that y + height - 1 would give.
  EXPECT_EQ(layer.getWidth(), 0);
  EXPECT_EQ(layer.getBottom(), 0);
  layer.setX(100);
  layer.setY(10);
  layer.setImage(surface(40, 30, 2));
  EXPECT_EQ(layer.getWidth(), 40);
  // Right and bottom name the last pixel inside: 100 + 40 - 1 = 139 and 10 + 30 - 1 = 39.
  EXPECT_EQ(layer.getRight(), 139);
  EXPECT_EQ(layer.getBottom(), 39);
  // A clip of width 0 keeps the image width; its height still counts.
  layer.setClipRect(CRect(5, 5, 0, 10));
  EXPECT_EQ(layer.getWidth(), 40);
  EXPECT_EQ(layer.getHeight(), 10);
  layer.setClipRect(CRect(5, 5, 10, 10));
  EXPECT_EQ(layer.getWidth(), 10);
  EXPECT_EQ(layer.getRight(), 109);
}

// A mask is kept only if it has format 0 and the image's exact size, and the image exists and is
// not itself grey; otherwise setMask() leaves the layer without it.
TEST_F(ImageLayerTest, MaskIsKeptOnlyForAMatchingGreySurface) {
  struct Case {
    const char* name;
    int imageFormat;  // -1: no image
    int maskWidth, maskHeight, maskFormat;
    bool kept;
  };
  const Case cases[] = {
      {"matching on alpha image", 2, 8, 4, 0, true},
      {"matching on opaque image", 1, 8, 4, 0, true},
      {"grey image", 0, 8, 4, 0, false},
      {"no image", -1, 8, 4, 0, false},
      {"32-bit mask", 2, 8, 4, 2, false},
      {"narrower mask", 2, 7, 4, 0, false},
      {"shorter mask", 2, 8, 3, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new layer for each case, so a mask kept by one case cannot show up in the next.
    CLayer l(nullptr, nullptr);
    if (c.imageFormat >= 0) l.setImage(surface(8, 4, c.imageFormat));
    auto mask = surface(c.maskWidth, c.maskHeight, c.maskFormat);
    l.setMask(mask);
    EXPECT_EQ(l.getMask() == mask, c.kept);
  }
}

TEST_F(ImageLayerTest, ImageChangesMarkGeometryAndDropTheMask) {
  layer.setImage(surface(8, 4, 2));
  layer.setMask(surface(8, 4, 0));
  layer.update(CMatrix2D(), 255);
  layer.render(CMatrix2D(), 255);
  ASSERT_EQ(layer.getDirtyFlags(), 0);

  // The new image has the same size as the old mask, yet the mask still goes: it belongs to the
  // image it was set on.
  layer.setImage(surface(8, 4, 2));
  EXPECT_FALSE(layer.getMask());
  EXPECT_EQ(layer.getDirtyFlags(), 2);

  layer.setLayerMode(IDisplayObject::MODE_COLOR_KEY);
  layer.render(CMatrix2D(), 255);
  layer.setImage(surface(8, 4, 2));
  // In colour key mode a new image raises bit 4 besides the geometry bit 2, hence 6.
  EXPECT_EQ(layer.getDirtyFlags(), 6);

  layer.setMask(surface(8, 4, 0));
  layer.render(CMatrix2D(), 255);
  layer.setMask(nullptr);
  EXPECT_FALSE(layer.getMask());
  // Only bit 2 is compared, so removing a mask may raise other bits without failing here.
  EXPECT_EQ(layer.getDirtyFlags() & 2, 2);
}

TEST_F(ImageLayerTest, HitTestSamplesPixelCentresThroughTheInverseMatrix) {
  auto image = surface(20, 20, 2, 0xFF000000);
  setPixel(*image, 6, 5, 0x40000000);  // faint pixel
  setPixel(*image, 2, 0, 0x00000000);  // transparent pixel
  layer.setImage(image);
  layer.setX(100);
  layer.setY(50);
  layer.setClipRect(CRect(5, 5, 10, 10));
  layer.setClickableThreshold(0x41);
  CMatrix2D scene;
  scene.scale(2, 2);  // window pixels are half scene pixels
  layer.update(scene, 255);

  struct Case {
    int mouseX, mouseY;
    bool hit;
  };
  // A window pixel's centre is halved, moved by the layer position and then by the clip origin.
  // 202 gives 202.5 / 2 - 100 = 1.25, so column 1 + 5 = 6. 199 gives -0.25, which must round down
  // to -1; cutting it to 0 would count as a hit.
  const Case cases[] = {
      {200, 100, true},   // clip origin = image (5,5)
      {202, 100, false},  // image (6,5): alpha 0x40 below the threshold
      {204, 100, true},   // image (7,5)
      {199, 100, false},  // left of the layer
      {219, 119, true},   // last pixel of the clip
      {220, 119, false},  // one beyond
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mouseX << "," << c.mouseY);
    EXPECT_EQ(layer.hitTestAt(CPoint(c.mouseX, c.mouseY)), c.hit);
  }
  // The default threshold 0 lets even transparent pixels hit.
  // Built from a zero size (right = left - 1); copying the all-zero default
  // rectangle's edges would give a 1x1 clip.
  layer.setClipRect(CRect(0, 0, 0, 0));
  layer.setClickableThreshold(0);
  // With the clip offset back at zero, (204, 100) falls on image pixel (2, 0), the one set fully
  // transparent above.
  EXPECT_TRUE(layer.hitTestAt(CPoint(204, 100)));
}

TEST_F(ImageLayerTest, ClipBeyondTheImageNeverReadsOutside) {
  layer.setImage(surface(8, 8, 2, 0xFF000000));
  layer.setClipRect(CRect(5, 5, 10, 10));
  layer.update(CMatrix2D(), 255);
  // Layer point (2, 2) plus the clip origin is (7, 7), the last image pixel. (3, 3) is still
  // within the clip but maps to (8, 8), past the image, and must miss.
  EXPECT_TRUE(layer.hitTestAt(CPoint(2, 2)));
  EXPECT_FALSE(layer.hitTestAt(CPoint(3, 3)));
  EXPECT_FALSE(layer.hitTestAt(CPoint(9, 9)));
}

TEST_F(ImageLayerTest, HandlersOfUnknownKindsAreIgnored) {
  int calls = 0;
  layer.setHandler(ILayer::EVENT_DRAGOUT, [&] { ++calls; });
  layer.setHandler(6, [&] { ++calls; });
  layer.setHandler(-1, [&] { ++calls; });
  EXPECT_TRUE(layer.getHandler(ILayer::EVENT_DRAGOUT));
  EXPECT_FALSE(layer.getHandler(6));
  // The enabled flag starts on and does not depend on a handler: none was set for clicks.
  EXPECT_TRUE(layer.isHandlerEnabled(ILayer::EVENT_CLICK));
  EXPECT_FALSE(layer.isHandlerEnabled(6));
  layer.setHandlerEnabled(ILayer::EVENT_CLICK, false);
  EXPECT_FALSE(layer.isHandlerEnabled(ILayer::EVENT_CLICK));
}

TEST_F(ImageLayerTest, DragStartsOnlyOnDraggableLayers) {
  int dragins = 0;
  layer.setHandler(ILayer::EVENT_DRAGIN, [&] { ++dragins; });
  layer.setX(7);
  layer.beginDrag();
  EXPECT_EQ(dragins, 0);
  // (-1, -1) is the value before any drag, so the refused beginDrag() recorded nothing.
  EXPECT_EQ(layer.getDragStartMouse(), CPoint(-1, -1));
  layer.setDraggable(true);
  layer.beginDrag();
  EXPECT_EQ(dragins, 1);
  EXPECT_EQ(layer.getDragStartPosition(), CPoint(7, 0));
}

TEST_F(ImageLayerTest, CloneCopiesImageAndHandlers) {
  auto image = surface(4, 4, 2);
  layer.setImage(image);
  layer.setModeParameter(0x123456);
  layer.setHandler(ILayer::EVENT_CLICK, [] {});
  auto copy = std::dynamic_pointer_cast<CLayer>(layer.clone(true));
  ASSERT_TRUE(copy);
  // Both layers hold the same surface, not a copy of its pixels, so a write through one shows in
  // the other.
  EXPECT_EQ(copy->getImage(), image);
  EXPECT_EQ(copy->getModeParameter(), 0x123456);
  EXPECT_TRUE(copy->getHandler(ILayer::EVENT_CLICK));
  auto fresh = std::dynamic_pointer_cast<CLayer>(layer.clone(false));
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->getImage());
}

TEST(ImageLayerHoverTest, RolloutHandlerTakesTheHoverStateFromTheHitTest) {
  struct Case {
    const char* name;
    int mouseX;
    bool startHidden, draggable, otherHandler;
    bool expectedHover;
  };
  const Case cases[] = {
      {"shown under the mouse", 3, true, false, false, true},
      {"shown away from the mouse", 30, true, false, false, false},
      {"assigned while visible", 3, false, false, false, true},
      {"assigned while draggable", 3, false, true, false, false},
      {"assigned beside another handler", 3, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the layer and so destroyed after it, since the layer is given its address
    // and reads the mouse through it later.
    CInput input;
    input.setMousePosition(c.mouseX, 3);
    CLayer layer(nullptr, &input);
    layer.setImage(surface(8, 8, 2, 0xFF000000));
    layer.update(CMatrix2D(), 255);
    // Dragging and the other handler are set up before the rollout handler, because on a visible
    // layer hover is decided at the moment that handler is assigned. Either one keeps hover false
    // even with the mouse over the image.
    layer.setDraggable(c.draggable);
    if (c.otherHandler) layer.setHandler(ILayer::EVENT_CLICK, [] {});
    if (c.startHidden) {
      layer.setVisible(false);
      layer.setRolloutHandler([] {});
      // Assigning to a hidden layer leaves hover false; becoming visible is what runs the hit
      // test.
      EXPECT_FALSE(layer.getHover());
      layer.setVisible(true);
    } else {
      layer.setRolloutHandler([] {});
    }
    EXPECT_EQ(layer.getHover(), c.expectedHover);
    EXPECT_TRUE(layer.getHandler(ILayer::EVENT_ROLLOUT));
  }
}

}  // namespace
