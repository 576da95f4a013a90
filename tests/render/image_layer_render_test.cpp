#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/fake_renderer.h"

namespace {

constexpr uint32_t kRed = 0x00FF0000;

class ImageLayerRenderTest : public ::testing::Test {
 protected:
  std::shared_ptr<ISurface> image(int width, int height, int format, uint32_t fill) {
    auto s = std::make_shared<CSurface>();
    EXPECT_FALSE(s->create(width, height, format, 0));
    s->fill(fill);
    return s;
  }
  void draw(float opacity = 255) {
    layer->update(CMatrix2D(), opacity);
    layer->render(CMatrix2D(), opacity);
  }
  uint32_t pixel(int x, int y) { return renderer->getTarget()->getPixel(CPoint(x, y)) & 0xFFFFFF; }

  std::shared_ptr<std::vector<CPassRecord>> log = std::make_shared<std::vector<CPassRecord>>();
  std::shared_ptr<CFakeRenderer> renderer = std::make_shared<CFakeRenderer>(log);
  std::shared_ptr<CLayer> layer = std::make_shared<CLayer>(renderer, nullptr);
};

TEST_F(ImageLayerRenderTest, MovedLayerDrawsItsImageDirectly) {
  auto red = image(4, 4, 1, kRed);
  layer->setImage(red);
  layer->setX(10);
  layer->setY(5);
  draw();
  EXPECT_EQ(layer->getRenderSurface(), red);
  EXPECT_EQ(pixel(10, 5), kRed);
  EXPECT_EQ(pixel(13, 8), kRed);
  EXPECT_EQ(pixel(9, 5), 0u);
  EXPECT_EQ(pixel(14, 8), 0u);
  EXPECT_EQ(pixel(10, 9), 0u);
}

// A clip inside the image (a glyph on its atlas page) is drawn from the
// image itself, its corner at the layer's position; only its pixels show,
// also when the layer is partly off the target.
TEST_F(ImageLayerRenderTest, AClippedPartIsDrawnFromTheImageItself) {
  auto page = image(8, 8, 1, 0x0000FF);
  for (int y = 2; y < 5; ++y) {
    for (int x = 3; x < 6; ++x) std::memcpy(page->getRow(y) + x * 4, &kRed, 4);
  }
  layer->setImage(page);
  layer->setClipRect(CRect(3, 2, 3, 3));
  layer->setX(10);
  layer->setY(5);
  draw();
  EXPECT_EQ(layer->getRenderSurface(), page);
  for (int y = 4; y < 9; ++y) {
    for (int x = 9; x < 14; ++x) {
      const bool inside = x >= 10 && x < 13 && y >= 5 && y < 8;
      EXPECT_EQ(pixel(x, y), inside ? kRed : 0u) << x << "," << y;
    }
  }
  renderer->clear();
  layer->setX(-1);
  draw();
  EXPECT_EQ(pixel(0, 5), kRed);
  EXPECT_EQ(pixel(1, 5), kRed);
  EXPECT_EQ(pixel(2, 5), 0u);
  // A clip reaching past the image is still cut from a copy.
  layer->setClipRect(CRect(6, 6, 4, 4));
  draw();
  EXPECT_NE(layer->getRenderSurface(), page);
}

// A clipped part reaching past the top or left edge shows the pixels of
// the part that lie on the target, each where it belongs.
TEST_F(ImageLayerRenderTest, AClippedPartCutByTheTopOrLeftEdgeStaysInPlace) {
  // Every pixel of the page tells its own column and row.
  auto page = image(8, 8, 1, 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const uint32_t value = 0x00800000u | uint32_t(x) << 8 | uint32_t(y);
      std::memcpy(page->getRow(y) + x * 4, &value, 4);
    }
  }
  layer->setImage(page);
  layer->setClipRect(CRect(2, 3, 4, 4));
  const struct {
    int x, y;
  } places[] = {{-1, 0}, {0, -1}, {-3, -2}, {-4, 0}, {5, 6}};
  for (const auto& place : places) {
    SCOPED_TRACE(std::to_string(place.x) + "," + std::to_string(place.y));
    renderer->clear();
    layer->setX(place.x);
    layer->setY(place.y);
    draw();
    EXPECT_EQ(layer->getRenderSurface(), page);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        const int column = x - place.x, row = y - place.y;
        const bool inside = column >= 0 && column < 4 && row >= 0 && row < 4;
        const uint32_t expected = inside ? 0x00800000u | uint32_t(2 + column) << 8 | uint32_t(3 + row) : 0u;
        EXPECT_EQ(pixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST_F(ImageLayerRenderTest, OpacityBlendsTowardsTheImage) {
  layer->setImage(image(2, 2, 1, kRed));
  layer->setAlpha(128);
  draw();
  EXPECT_EQ(pixel(0, 0), uint32_t(128 * 255 >> 8) << 16);
  // Opacity below one half rounds to nothing drawn visibly but still runs.
  renderer->clear();
  layer->setAlpha(255);
  draw(0.4f);
  EXPECT_EQ(pixel(1, 1), 0u);
}

TEST_F(ImageLayerRenderTest, LayerPartlyOffTheTargetIsCut) {
  layer->setImage(image(4, 4, 1, kRed));
  layer->setX(-2);
  layer->setY(46);
  draw();
  EXPECT_EQ(pixel(0, 46), kRed);
  EXPECT_EQ(pixel(1, 47), kRed);
  EXPECT_EQ(pixel(2, 47), 0u);

  // A scaled layer gets a resampled copy, cut to the target.
  renderer->clear();
  layer->setX(60);
  layer->setY(0);
  layer->setXScale(0x20000);
  draw();
  ASSERT_TRUE(layer->getRenderSurface());
  EXPECT_NE(layer->getRenderSurface(), layer->getImage());
  EXPECT_EQ(layer->getTargetRect().getRight(), 63);
  EXPECT_GT(pixel(62, 1) >> 16, 250u);
  EXPECT_EQ(pixel(59, 1), 0u);
  EXPECT_EQ(pixel(62, 4), 0u);
}

TEST_F(ImageLayerRenderTest, ScaledCopyIsKeptWhileOnlyMoving) {
  layer->setImage(image(4, 4, 1, kRed));
  layer->setXScale(0x20000);
  layer->setX(5);
  draw();
  auto copy = layer->getRenderSurface();
  ASSERT_TRUE(copy);
  layer->setX(9);
  draw();
  EXPECT_EQ(layer->getRenderSurface(), copy);
  EXPECT_EQ(layer->getTargetRect().getX(), 10);  // the first pixel centre, 0.5 x 2, lands at 9 + 1
  EXPECT_GT(pixel(16, 3) >> 16, 250u);
  layer->setYScale(0x18000);
  draw();
  EXPECT_NE(layer->getRenderSurface(), copy);
}

TEST_F(ImageLayerRenderTest, ColourKeySkipsTheKeyColour) {
  auto keyed = image(2, 1, 1, kRed);
  keyed->getRow(0)[4] = 0x12;  // second pixel 0x00FF0012
  layer->setImage(keyed);
  layer->setLayerMode(IDisplayObject::MODE_COLOR_KEY);
  layer->setModeParameter(0xFF0000);
  draw();
  EXPECT_EQ(pixel(0, 0), 0u);
  EXPECT_EQ(pixel(1, 0), 0x00FF0012u);
}

TEST_F(ImageLayerRenderTest, FirstDrawIntoAnIntermediateImageCopiesAndClears) {
  CSurface intermediate;
  ASSERT_FALSE(intermediate.create(8, 8, 2, 0));
  intermediate.fill(0x11223344);
  renderer->setTarget(&intermediate);
  renderer->setOffscreenState(IGraphicsRenderer::kOffscreenFirst);
  layer->setImage(image(2, 2, 2, 0x80FF0000));
  layer->setX(3);
  layer->setY(3);
  draw();
  EXPECT_EQ(renderer->getOffscreenState(), IGraphicsRenderer::kOffscreenLater);
  EXPECT_EQ(intermediate.getPixel(CPoint(3, 3)), 0x80FF0000u);  // copied, alpha included
  EXPECT_EQ(intermediate.getPixel(CPoint(0, 0)), 0u);          // the old content is gone
}

}  // namespace
