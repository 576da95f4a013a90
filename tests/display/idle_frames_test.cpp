// Frames the display leaves undrawn while nothing changes: a picture that
// stands still costs nothing, and the smallest change after a long still
// stretch is on screen in the very next frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "app/core/input.h"
#include "display/display_system.h"
#include "display/velmora_layer.h"
#include "platform/window.h"
#include "render/graphics_renderer.h"
#include "render/surface.h"
#include "support/colour_layer.h"
#include "support/png_decode.h"
#include "support/run_velmora.h"

namespace {

class IdleFramesTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_FALSE(platform::initialiseDisplay({true, true}));
    ASSERT_FALSE(window_.create(platform::CW_CENTRED, platform::CW_CENTRED, 8, 4, platform::WS_FIXEDWINDOW, "Test"));
    CInput::instance().setPointerScale(1.0f);
  }
  void TearDown() override {
    window_.destroy();
    platform::shutdownDisplay();
  }

  uint32_t shown(int x, int y) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    EXPECT_FALSE(window_.captureFrame(pixels, width, height));
    if (x >= width || y >= height) return 0xDEADBEEF;
    return pixels[static_cast<size_t>(y * width + x)];
  }

  void frames(CDisplaySystem& display, int count) {
    for (int i = 0; i < count; ++i) {
      display.update();
      display.render();
    }
  }

  // Writes into the frame the compositor draws on: only a composed and
  // presented frame can carry the mark to the window.
  static void markFrame(CDisplaySystem& display, uint32_t colour) {
    auto* row = reinterpret_cast<uint32_t*>(display.getRenderer()->getTarget()->getRow(3));
    row[7] = colour;
  }

  platform::CPlatformWindow window_;
};

TEST_F(IdleFramesTest, AStillPictureIsNeitherComposedNorPresentedAgain) {
  CDisplaySystem display(window_, nullptr);
  ASSERT_FALSE(display.create({}, {}));
  // The last column is left as the first frames cleared it: a frame
  // composed later would carry the mark made there to the window.
  addColourLayer(display, "back", 0, 0, 7, 4, 1, 0x00102030);
  frames(display, 3);
  ASSERT_EQ(shown(6, 3), 0x00102030u);
  ASSERT_EQ(shown(7, 3), 0u);
  markFrame(display, 0x00ABCDEFu);
  frames(display, 100);
  EXPECT_EQ(shown(7, 3), 0u) << "a frame was composed and shown with nothing changed";
  // A change draws the frame, mark and all.
  display.getRoot().find("back")->setY(1);
  frames(display, 1);
  EXPECT_EQ(shown(7, 3), 0x00ABCDEFu);
}

TEST_F(IdleFramesTest, TranslucentLayersOverAnUnclearedFrameAreDrawnUntilThePictureSettles) {
  CDisplaySystem display(window_, nullptr);
  ASSERT_FALSE(display.create({}, {}));
  // Each frame blends the half-opaque red over the last one: the picture
  // moves towards full red for several frames after the last change.
  addColourLayer(display, "glow", 0, 0, 8, 4, 2, 0x80FF0000);
  frames(display, 3);
  const uint32_t early = shown(0, 0);
  frames(display, 30);
  const uint32_t settled = shown(0, 0);
  EXPECT_NE(settled, early) << "the blending stopped before the picture settled";
  EXPECT_GT(settled & 0x00FF0000u, early & 0x00FF0000u);
  // At the fixed point nothing is drawn any more.
  markFrame(display, 0x00ABCDEFu);
  frames(display, 10);
  EXPECT_EQ(shown(0, 0), settled);
  EXPECT_EQ(shown(7, 3), settled) << "the settled picture was drawn again";
}

struct OneChange {
  const char* what;
  std::function<void(CDisplaySystem&, ILayer&, CVelmoraLayer&)> apply;
  int x, y;
  uint32_t expected;
};

TEST_F(IdleFramesTest, TheSmallestChangeAfterALongStillStretchShowsInTheNextFrame) {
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
    ASSERT_FALSE(display.create({}, {}));
    // Over an opaque black ground, so every frame paints every pixel anew.
    addColourLayer(display, "back", 0, 0, 8, 4, 1, 0);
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

// The whole engine: a scene that stands still for ten seconds, then one
// pixel of it changes; the snapshot of the next frame shows the change.
TEST(IdleFramesRun, OnePixelAfterTenStillSecondsIsInTheNextSnapshot) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=64\nHEIGHT=32\n");
  game.write("main.iet",
             "[lyc id=bg color=203050 width=64 height=32]\n"
             "[lyc id=glass color=80FFFFFF width=32 height=32]\n"
             "[flip][@]\n"
             "[lyc id=dot color=FF0000 width=1 height=1]\n"
             "[lyprop id=dot left=63 top=31]\n"
             "[flip][stop]\n");
  game.write("input.txt", "600 click 10 10\n");
  const std::string before = game.str() + "/before.png";
  const std::string after = game.str() + "/after.png";
  VelmoraRun run = runVelmora("--headless --fixed-step --frames 603 --input " + game.str() + "/input.txt --snapshot 599:" +
                              before + " --snapshot 601:" + after + " " + game.str());
  ASSERT_EQ(run.status, 0) << run.err;
  const DecodedPng still = decodePng(before);
  const DecodedPng changed = decodePng(after);
  ASSERT_FALSE(still.failed);
  ASSERT_FALSE(changed.failed);
  EXPECT_NE(still.pixel(63, 31)[0], 0xFF) << "the dot is there before the click";
  EXPECT_EQ(changed.pixel(63, 31)[0], 0xFF);
  EXPECT_EQ(changed.pixel(63, 31)[1], 0x00);
  // Everything else is as it was.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      if (x != 63 || y != 31) {
        ASSERT_EQ(std::memcmp(still.pixel(x, y), changed.pixel(x, y), 4), 0) << x << "," << y;
      }
}

}  // namespace
