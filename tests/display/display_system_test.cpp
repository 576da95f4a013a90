#include "display/display_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "input/input.h"
#include "render/gdi_renderer.h"
#include "render/image_layer.h"
#include "display/velmora_layer.h"
#include "platform/window.h"
#include "render/memory_surface.h"
#include "support/colour_layer.h"

namespace {


class DisplaySystemTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_FALSE(platform::initialiseDisplay({true, true}));
    ASSERT_FALSE(window_.create(platform::CW_CENTRED, platform::CW_CENTRED, 10, 6, platform::WS_FIXEDWINDOW, "Test"));
    CInput::instance().setPointerScale(1.0f);
  }
  void TearDown() override {
    window_.destroy();
    platform::shutdownDisplay();
  }

  // The frame the window was last given, read at (x, y).
  uint32_t shown(int x, int y) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    EXPECT_FALSE(window_.captureFrame(pixels, width, height));
    if (x >= width || y >= height) return 0xDEADBEEF;
    return pixels[static_cast<size_t>(y * width + x)];
  }

  void frame(CDisplaySystem& display) {
    display.update();
    display.render();
  }

  // The client size changes as a resize message would change it.
  void setClientSize(int width, int height) {
    window_.setPlacement(platform::CW_CENTRED, platform::CW_CENTRED, width, height, platform::WS_FIXEDWINDOW);
  }

  platform::CPlatformWindow window_;
};

CDisplaySystem::CSettings scene(int width, int height, bool crop = false) {
  CDisplaySystem::CSettings settings;
  settings.sceneWidth = width;
  settings.sceneHeight = height;
  settings.crop = crop;
  return settings;
}

TEST_F(DisplaySystemTest, CreatesTheSoftwareRendererAtTheClientSize) {
  CDisplaySystem display(window_, nullptr);
  ASSERT_FALSE(display.create(CDisplaySystem::CSettings{}, {}));
  EXPECT_TRUE(display.usesSoftwareRenderer());
  auto& renderer = *display.getRenderer();
  EXPECT_EQ(renderer.getWidth(), 10);
  EXPECT_EQ(renderer.getHeight(), 6);
  EXPECT_EQ(renderer.getTarget()->getFormat(), 1);
  // Scene size 0 takes the renderer's.
  EXPECT_EQ(display.getSceneWidth(), 10);
  EXPECT_EQ(display.getSceneHeight(), 6);
  EXPECT_FALSE(display.getBar(0).getVisible());
  EXPECT_NE(dynamic_cast<CLayer*>(renderer.createLayer().get()), nullptr);
}

TEST_F(DisplaySystemTest, DrawsTheTreeShiftedBetweenBarsWithTheBlendArithmetic) {
  CDisplaySystem display(window_, nullptr);
  // Scene 8 x 6 in a 10 x 6 window: one-pixel bars left and right.
  ASSERT_FALSE(display.create(scene(8, 6), {}));
  EXPECT_FLOAT_EQ(CInput::instance().pointerScale(), 1.0f);
  addColourLayer(display, "back", 0, 0, 8, 6, 1, 0x00406080);
  // Straight alpha 0x80 of pure red over the back: D += (S - D) * Sa >> 8.
  addColourLayer(display, "front", 2, 1, 4, 2, 2, 0x80FF0000);
  frame(display);

  EXPECT_EQ(shown(0, 0), 0xFF000000u);  // left bar
  EXPECT_EQ(shown(9, 5), 0xFF000000u);  // right bar
  EXPECT_EQ(shown(1, 0), 0x00406080u);  // opaque copy, X byte included
  EXPECT_EQ(shown(8, 5), 0x00406080u);
  // B: 0x80 + (-0x80 * 0x80 >> 8) = 0x40; G: 0x60 - 0x30; R: 0x40 + 0x5F.
  EXPECT_EQ(shown(3, 1), 0x009F3040u);
  EXPECT_EQ(shown(6, 2), 0x009F3040u);
  EXPECT_EQ(shown(7, 2), 0x00406080u);
  EXPECT_EQ(shown(3, 3), 0x00406080u);
}

TEST_F(DisplaySystemTest, ThumbnailsCutTheBarsOffTheCapture) {
  CDisplaySystem display(window_, nullptr);
  EXPECT_EQ(display.makeThumbnail(4, 3), nullptr);  // nothing captured yet
  // Scene 8 x 6 in the 10 x 6 window: the capture has a one-pixel bar on
  // each side, the scene's area between them.
  ASSERT_FALSE(display.create(scene(8, 6), {}));
  addColourLayer(display, "back", 0, 0, 8, 6, 1, 0x00406080);
  frame(display);
  display.takeScreenshot();
  const ISurface& capture = display.getScreenCapture();
  ASSERT_EQ(capture.getWidth(), 10);
  EXPECT_EQ(capture.getFormat(), 1);
  EXPECT_EQ(capture.getPixel(CPoint(0, 0)), 0xFF000000u);

  const auto thumbnail = display.makeThumbnail(8, 6);
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->getWidth(), 8);
  for (const auto& [x, y] : {std::pair{1, 0}, {1, 5}, {7, 0}, {7, 5}})
    EXPECT_EQ(thumbnail->getPixel(CPoint(x, y)) & 0xFFFFFF, 0x406080u) << x << "," << y;
  // A pixel of the stretch copy is 0xFFFF: the first column starts 1/65535
  // short of the scene and takes 1/256 of the bar.
  EXPECT_EQ(thumbnail->getPixel(CPoint(0, 3)) & 0xFFFFFF, 0x3F5F7Fu);
  std::string problem;
  EXPECT_EQ(display.makeThumbnail(100000, 10, &problem), nullptr);
  EXPECT_NE(problem.find("a side beyond"), std::string::npos) << problem;
  // The capture stays until the next one.
  addColourLayer(display, "back", 0, 0, 8, 6, 1, 0x00FFFFFF);
  frame(display);
  EXPECT_EQ(display.getScreenCapture().getPixel(CPoint(1, 1)) & 0xFFFFFF, 0x406080u);
}

TEST_F(DisplaySystemTest, EveryFrameIsComposedFromBlack) {
  CDisplaySystem display(window_, nullptr);
  ASSERT_FALSE(display.create(scene(10, 6), {}));
  auto layer = addColourLayer(display, "glow", 0, 0, 2, 2, 2, 0x80FF0000);
  for (int i = 0; i < 3; ++i) {
    frame(display);
    EXPECT_EQ(shown(0, 0), 0x007F0000u) << "frame " << i << " blended over the one before";
    EXPECT_EQ(shown(5, 5), 0u);
  }
  // What a moved layer leaves is black again.
  display.getRoot().find("glow")->setX(3);
  frame(display);
  EXPECT_EQ(shown(0, 0), 0u);
  EXPECT_EQ(shown(3, 0), 0x007F0000u);

  display.getRoot().setChild("glow", nullptr);
  display.getRoot().commit();
  frame(display);
  EXPECT_EQ(shown(0, 0), 0u) << "an empty tree shows black";
}

TEST_F(DisplaySystemTest, CropScalesTheSceneOverTheWholeWindowWithoutBars) {
  CDisplaySystem display(window_, nullptr);
  // Scene 5 x 2 cropped into 10 x 6: factor 3, shifted left by 2.5.
  ASSERT_FALSE(display.create(scene(5, 2, true), {}));
  EXPECT_FALSE(display.getBar(0).getVisible());
  EXPECT_FALSE(display.getBar(1).getVisible());
  EXPECT_FLOAT_EQ(display.getFit().offsetX, -2.5f);
  EXPECT_FLOAT_EQ(CInput::instance().pointerScale(), 2.0f / 6.0f);
  // One image row: resampled without neighbours below, so every pixel is a
  // plain copy. Its centre row maps to window row 1.5, truncated to 1.
  addColourLayer(display, "line", 0, 0, 5, 1, 1, 0x00112233);
  frame(display);
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(shown(x, 1), 0x00112233u) << x;
    EXPECT_EQ(shown(x, 3), 0u) << x;
  }
}

TEST_F(DisplaySystemTest, ResizeRebuildsTheFrameAndRefits) {
  CDisplaySystem display(window_, nullptr);
  ASSERT_FALSE(display.create(scene(10, 6), {}));
  EXPECT_FALSE(display.getBar(0).getVisible());
  addColourLayer(display, "back", 0, 0, 10, 6, 1, 0x00010203);
  setClientSize(10, 8);
  display.resize();
  EXPECT_EQ(display.getRenderer()->getWidth(), 10);
  EXPECT_EQ(display.getRenderer()->getHeight(), 8);
  EXPECT_TRUE(display.getBar(1).getVisible());
  EXPECT_EQ(display.getBar(1).getY(), 7);
  frame(display);
  EXPECT_EQ(shown(4, 0), 0xFF000000u);
  EXPECT_EQ(shown(4, 1), 0x00010203u);
  EXPECT_EQ(shown(4, 6), 0x00010203u);
  EXPECT_EQ(shown(4, 7), 0xFF000000u);

  // Smaller again: the layer is cut at the new frame's edge.
  setClientSize(4, 3);
  display.resize();
  frame(display);
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  ASSERT_FALSE(window_.captureFrame(pixels, width, height));
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 3);
}

TEST_F(DisplaySystemTest, SidePictureIsTiledOverTheBars) {
  auto picture = std::make_shared<CSurface>();
  ASSERT_FALSE(picture->create(1, 2, 1, 0));
  *reinterpret_cast<uint32_t*>(picture->getRow(0)) = 0x00AA0000;
  *reinterpret_cast<uint32_t*>(picture->getRow(1)) = 0x0000BB00;
  std::string asked;
  CDisplaySystem::CSettings settings = scene(8, 6);
  settings.sidePicture = "side.png";
  CDisplaySystem display(window_, nullptr);
  ASSERT_FALSE(display.create(settings, [&](const std::string& file) {
    asked = file;
    return picture;
  }));
  EXPECT_EQ(asked, "side.png");
  frame(display);
  for (int x : {0, 9}) {
    EXPECT_EQ(shown(x, 0), 0x00AA0000u);
    EXPECT_EQ(shown(x, 1), 0x0000BB00u);
    EXPECT_EQ(shown(x, 4), 0x00AA0000u);
  }

  CDisplaySystem failed(window_, nullptr);
  ASSERT_FALSE(failed.create(settings, [](const std::string&) { return std::shared_ptr<ISurface>(); }));
  EXPECT_EQ(failed.getSidePicture(), nullptr);
  frame(failed);
  EXPECT_EQ(shown(0, 1), 0xFF000000u);
}

TEST_F(DisplaySystemTest, RendererTargetAndCapture) {
  auto renderer = std::make_shared<CGdiRenderer>(nullptr);
  ASSERT_FALSE(renderer->initialize(window_));
  renderer->fill(0x01020304);
  CSurface other;
  renderer->setTarget(&other);
  EXPECT_EQ(renderer->getTarget(), &other);
  renderer->setTarget(nullptr);
  EXPECT_EQ(renderer->getTarget(), renderer.get());
  CSurface copy;
  ASSERT_FALSE(copy.create(1, 1, 2, 0));
  renderer->capture(copy);
  EXPECT_EQ(copy.getFormat(), 1);
  EXPECT_EQ(copy.getWidth(), 10);
  EXPECT_EQ(copy.getHeight(), 6);
  EXPECT_EQ(copy.getPixel(CPoint(9, 5)), 0x01020304u);
  // initialize again rebuilds a cleared frame.
  ASSERT_FALSE(renderer->initialize(window_));
  EXPECT_EQ(renderer->getPixel(CPoint(9, 5)), 0u);
}

TEST_F(DisplaySystemTest, RendererPresentsPartsOfTheFrame) {
  auto renderer = std::make_shared<CGdiRenderer>(nullptr);
  ASSERT_FALSE(renderer->initialize(window_));
  const auto paint = [&](uint32_t base) {
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) {
        const uint32_t pixel = base + static_cast<uint32_t>(y * 16 + x);
        std::memcpy(renderer->getRow(y) + x * 4, &pixel, 4);
      }
  };
  paint(0xA000);
  renderer->present();
  paint(0xB000);
  // Frame (2, 1) to (4, 2) shown at (5, 3).
  EXPECT_FALSE(renderer->presentRect(CRect(2, 1, 3, 2), CRect(5, 3, 10, 10)));
  EXPECT_EQ(shown(5, 3), 0xB012u);
  EXPECT_EQ(shown(7, 4), 0xB024u);
  EXPECT_EQ(shown(8, 3), 0xA038u);  // beside the part: the frame shown before
  EXPECT_EQ(shown(4, 3), 0xA034u);
  // Cut to the destination's size and to the window.
  EXPECT_FALSE(renderer->presentRect(CRect(0, 0, 6, 6), CRect(-2, -1, 3, 9)));
  EXPECT_EQ(shown(0, 0), 0xB012u);  // frame (2, 1)
  EXPECT_EQ(shown(0, 4), 0xB052u);
  EXPECT_EQ(shown(1, 0), 0xA001u);  // the destination is 3 wide: frame column 3 is not shown
  // Nothing left: off the frame, off the window, an empty destination.
  EXPECT_TRUE(renderer->presentRect(CRect(20, 0, 3, 3), CRect(0, 0, 3, 3)));
  EXPECT_TRUE(renderer->presentRect(CRect(0, 0, 3, 3), CRect(-10, 0, 5, 5)));
  EXPECT_TRUE(renderer->presentRect(CRect(0, 0, 3, 3), CRect(10, 6, 5, 5)));
  EXPECT_TRUE(renderer->presentRect(CRect(0, 0, 3, 3), CRect(0, 0, 0, 5)));
}

// Frames the display leaves undrawn while nothing changes: a picture that
// stands still costs nothing, and the smallest change after a long still
// stretch is on screen in the very next frame.

void frames(CDisplaySystem& display, int count) {
  for (int i = 0; i < count; ++i) {
    display.update();
    display.render();
  }
}

// Writes into the frame the compositor draws on: a frame composed after it
// starts from black and so drops the mark; one presented without being
// composed carries it to the window.
void markFrame(CDisplaySystem& display, uint32_t colour) {
  auto* row = reinterpret_cast<uint32_t*>(display.getRenderer()->getTarget()->getRow(5));
  row[9] = colour;
}

uint32_t markOf(CDisplaySystem& display) {
  return reinterpret_cast<const uint32_t*>(display.getRenderer()->getTarget()->getRow(5))[9];
}

TEST_F(DisplaySystemTest, AStillPictureIsNeitherComposedNorPresentedAgain) {
  CDisplaySystem display(window_, nullptr);
  ASSERT_FALSE(display.create(CDisplaySystem::CSettings{}, {}));
  // The last column is left as the first frames cleared it: a frame
  // composed later would carry the mark made there to the window.
  addColourLayer(display, "back", 0, 0, 9, 6, 1, 0x00102030);
  frames(display, 3);
  ASSERT_EQ(shown(8, 5), 0x00102030u);
  ASSERT_EQ(shown(9, 5), 0u);
  markFrame(display, 0x00ABCDEFu);
  frames(display, 100);
  EXPECT_EQ(markOf(display), 0x00ABCDEFu) << "a frame was composed with nothing changed";
  EXPECT_EQ(shown(9, 5), 0u) << "a frame was shown with nothing changed";
  // A change composes the frame anew.
  display.getRoot().find("back")->setY(1);
  frames(display, 1);
  EXPECT_EQ(markOf(display), 0u);
  EXPECT_EQ(shown(8, 0), 0u);
  EXPECT_EQ(shown(8, 5), 0x00102030u);
}

TEST_F(DisplaySystemTest, TranslucentLayersShowTheSamePictureEveryFrameAndSettle) {
  CDisplaySystem display(window_, nullptr);
  ASSERT_FALSE(display.create(CDisplaySystem::CSettings{}, {}));
  // Half-opaque red over black, not over the frame before.
  addColourLayer(display, "glow", 0, 0, 10, 6, 2, 0x80FF0000);
  frames(display, 3);
  EXPECT_EQ(shown(0, 0), 0x007F0000u);
  frames(display, 30);
  EXPECT_EQ(shown(0, 0), 0x007F0000u);
  // Settled: nothing is composed or shown any more.
  markFrame(display, 0x00ABCDEFu);
  frames(display, 10);
  EXPECT_EQ(markOf(display), 0x00ABCDEFu) << "the settled picture was composed again";
  EXPECT_EQ(shown(9, 5), 0x007F0000u) << "the settled picture was shown again";
}

struct OneChange {
  const char* what;
  std::function<void(CDisplaySystem&, ILayer&, CVelmoraLayer&)> apply;
  int x, y;
  uint32_t expected;
};

TEST_F(DisplaySystemTest, TheSmallestChangeAfterALongStillStretchShowsInTheNextFrame) {
  const std::vector<OneChange> changes = {
      {"moved one pixel", [](CDisplaySystem&, ILayer&, CVelmoraLayer& node) { node.setX(1); }, 1, 0, 0x00FFFFFFu},
      {"alpha one step", [](CDisplaySystem&, ILayer&, CVelmoraLayer& node) { node.setAlpha(254); }, 0, 0, 0x00FDFDFDu},
      {"hidden", [](CDisplaySystem&, ILayer&, CVelmoraLayer& node) { node.setVisible(false); }, 0, 0, 0u},
      {"layer mode", [](CDisplaySystem&, ILayer& layer, CVelmoraLayer&) { layer.setLayerMode(IDisplayObject::MODE_ADD); },
       0, 0, 0x00FFFFFFu},
      {"new picture", [](CDisplaySystem& display, ILayer& layer, CVelmoraLayer&) {
         auto image = display.getRenderer()->createSurface();
         EXPECT_FALSE(image->create(1, 1, 1, 0));
         image->fill(0x00010203);
         layer.setImage(image);
       }, 0, 0, 0x00010203u},
      {"child added", [](CDisplaySystem& display, ILayer&, CVelmoraLayer&) {
         addColourLayer(display, "more", 5, 2, 1, 1, 1, 0x00040506);
       }, 5, 2, 0x00040506u},
      {"child removed", [](CDisplaySystem& display, ILayer&, CVelmoraLayer&) {
         display.getRoot().setChild("dot", nullptr);
         display.getRoot().commit();
       }, 0, 0, 0u},
  };
  for (const OneChange& change : changes) {
    CDisplaySystem display(window_, nullptr);
    ASSERT_FALSE(display.create(CDisplaySystem::CSettings{}, {}));
    // Over an opaque black ground, so every frame paints every pixel anew.
    addColourLayer(display, "back", 0, 0, 10, 6, 1, 0);
    auto layer = addColourLayer(display, "dot", 0, 0, 1, 1, 1, 0x00FFFFFF);
    frames(display, 600);
    ASSERT_EQ(shown(0, 0), 0x00FFFFFFu) << change.what;
    auto node = std::dynamic_pointer_cast<CVelmoraLayer>(display.getRoot().find("dot"));
    ASSERT_TRUE(node) << change.what;
    change.apply(display, *layer, *node);
    frames(display, 1);
    EXPECT_EQ(shown(change.x, change.y), change.expected) << change.what;
  }
}

}  // namespace
