// The display system on the GL renderer (Mesa's software GL on the
// off-screen driver): the frames it shows, the textures it uploads, and
// the way back to the software renderer when GL cannot start.

#include <gtest/gtest.h>

#include <cstdlib>

#include "display/display_system.h"
#include "input/input.h"
#include "platform/environment_guard.h"
#include "platform/window.h"
#include "render/gl_renderer.h"
#include "render/image_layer.h"
#include "render/memory_surface.h"
#include "support/colour_layer.h"
#include "support/png_decode.h"
#include "support/run_velmora.h"

namespace {

class GlDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_FALSE(platform::initialiseDisplay({true, false, true}));
    ASSERT_FALSE(window_.create(platform::CW_CENTRED, platform::CW_CENTRED, 16, 8, platform::WS_FIXEDWINDOW, "Test"));
    CInput::instance().setPointerScale(1.0f);
  }
  void TearDown() override {
    window_.destroy();
    platform::shutdownDisplay();
  }

  // A display on the GL renderer, or null (the test is skipped) where GL
  // does not start.
  CGlRenderer* makeDisplay(CDisplaySystem& display) {
    CDisplaySystem::CSettings settings;
    settings.renderer = "gl";
    EXPECT_FALSE(display.create(settings, {}));
    return dynamic_cast<CGlRenderer*>(display.getRenderer().get());
  }

  static uint32_t captured(CDisplaySystem& display, int x, int y) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    EXPECT_FALSE(display.captureFrame(pixels, width, height));
    return pixels.at(static_cast<size_t>(y * width + x)) & 0xFFFFFF;
  }

  platform::CPlatformWindow window_;
};

TEST_F(GlDisplayTest, AStillPictureIsDrawnAndShownOnceAndAChangeShowsNext) {
  CDisplaySystem display(window_, nullptr);
  CGlRenderer* gl = makeDisplay(display);
  if (!gl) GTEST_SKIP() << "no GL here: " << display.rendererChoice();
  EXPECT_FALSE(display.usesSoftwareRenderer());
  EXPECT_NE(display.rendererChoice().find("asked for with --renderer gl"), std::string::npos);
  auto back = addColourLayer(display, "back", 0, 0, 16, 8, 1, 0x00406080);
  auto dot = addColourLayer(display, "dot", 3, 2, 2, 2, 1, 0x00FF0000);
  for (int i = 0; i < 10; ++i) display.render();
  // The first frame is shown; the second draws the same and is not; after
  // it nothing is drawn at all.
  EXPECT_EQ(gl->framesShown(), 1u);
  EXPECT_EQ(gl->uploads(), 2u);
  EXPECT_EQ(captured(display, 0, 0), 0x406080u);
  EXPECT_EQ(captured(display, 4, 3), 0xFF0000u);

  // New pixels in a picture: uploaded once, shown in the next frame.
  dot->getImage()->fill(0x0000FF00);
  back->setX(1);
  for (int i = 0; i < 5; ++i) display.render();
  EXPECT_EQ(gl->framesShown(), 2u);
  EXPECT_EQ(gl->uploads(), 3u);
  EXPECT_EQ(captured(display, 4, 3), 0x00FF00u);
  EXPECT_EQ(captured(display, 0, 0), 0u);  // the back moved off the first column
  EXPECT_EQ(captured(display, 1, 0), 0x406080u);
}

TEST_F(GlDisplayTest, ClicksHitTheLayerWhicheverRendererDrawsIt) {
  CDisplaySystem display(window_, nullptr);
  if (!makeDisplay(display)) GTEST_SKIP() << "no GL here";
  auto layer = addColourLayer(display, "button", 4, 2, 4, 4, 2, 0xFF112233);
  auto* image = dynamic_cast<CLayer*>(layer.get());
  ASSERT_NE(image, nullptr);
  display.update();
  display.render();
  EXPECT_TRUE(image->hitTestAt(CPoint(5, 3)));
  EXPECT_FALSE(image->hitTestAt(CPoint(9, 3)));
}

TEST(GlFallback, AGlThatCannotStartIsSaidOnceAndTheSoftwareRendererDraws) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=16\nHEIGHT=8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n");
  game.write("main.iet", "[lyc id=bg color=406080 width=16 height=8][flip][stop]\n");
  const std::string shot = game.str() + "/shot.png";
  // The dummy driver makes no GL windows.
  const VelmoraRun run = runProgram("SDL_VIDEODRIVER=dummy " + std::string(VELMORA_BINARY_DIR) + "/bin/velmora",
                                    "--headless --verbose --renderer gl --frames 3 --snapshot 2:" + shot + " " + game.str());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.count("GL を使えないため、ソフトウェアで描画します: "), 1u) << run.err;
  EXPECT_TRUE(run.logged("velmora: renderer software: GL cannot start: ")) << run.err;
  const DecodedPng image = decodePng(shot);
  ASSERT_FALSE(image.failed);
  EXPECT_EQ(image.pixel(15, 7)[0], 0x40);
  EXPECT_EQ(image.pixel(15, 7)[2], 0x80);
}

TEST(RendererChoice, SaidWithVerboseForEachWayOfAsking) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=16\nHEIGHT=8\n");
  game.write("main.iet", "[stop]\n");
  struct Case {
    std::string arguments;
    std::string said;
  };
  const Case cases[] = {
      {"", "renderer software: headless"},
      {"--renderer software", "renderer software: asked for with --renderer software"},
      {"--renderer gl " + game.str() + " -fsr", "renderer software: FORCE_SOFTWARE_RENDER or -fsr"},
      {"--renderer vulkan", "option --renderer: 'vulkan' is neither gl nor software"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const bool withFolder = c.arguments.find(game.str()) != std::string::npos;
    const VelmoraRun run =
        runVelmora("--headless --verbose --frames 1 " + c.arguments + (withFolder ? "" : " " + game.str()));
    EXPECT_TRUE(run.logged(c.said)) << run.err;
  }
}

}  // namespace

namespace {

// A game of the desktop's size (WIDTH=0, HEIGHT=0) starts on GL, and
// s.opengles2capable says so to the script, which draws a red square then.
// The software renderer cannot show a window other than the asked size.
TEST(GlStart, ADesktopSizedGameStartsOnGlAndTheScriptKnows) {
  unsetenv("SDL_VIDEODRIVER");
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=0\nHEIGHT=0\n");
  game.write("main.iet",
             "[if estimate=$s.opengles2capable][lyc id=ok color=FF0000 width=8 height=8][flip][endif][stop]\n");
  const std::string shot = game.str() + "/shot.png";
  const VelmoraRun run =
      runVelmora("--headless --verbose --fixed-step --frames 4 --renderer gl --snapshot 3:" + shot + " " + game.str());
  if (!run.logged("renderer gl on")) GTEST_SKIP() << "no GL here: " << run.err;
  ASSERT_EQ(run.status, 0) << run.err;
  // The window says the frames reach it through the GL device.
  EXPECT_TRUE(run.logged("through the GL renderer on ")) << run.err;
  const DecodedPng image = decodePng(shot);
  ASSERT_FALSE(image.failed);
  EXPECT_GT(image.width, 16);
  EXPECT_TRUE(run.logged("client area " + std::to_string(image.width) + "x" + std::to_string(image.height)));
  EXPECT_EQ(image.pixel(4, 4)[0], 0xFF);
  EXPECT_EQ(image.pixel(4, 4)[1], 0x00);

  const VelmoraRun software = runVelmora("--headless --fixed-step --frames 4 --renderer software " + game.str());
  EXPECT_EQ(software.status, 1);
  EXPECT_TRUE(software.logged("デスクトップ解像度が不足しているため起動できません。")) << software.err;
}

}  // namespace

namespace {

TEST_F(GlDisplayTest, AResizedWindowGetsAFrameOfItsNewSize) {
  CDisplaySystem display(window_, nullptr);
  if (!makeDisplay(display)) GTEST_SKIP() << "no GL here";
  addColourLayer(display, "back", 0, 0, 16, 8, 1, 0x00406080);
  display.render();
  // Twice the width: the 16 x 8 scene is fitted between bars.
  window_.setPlacement(platform::CW_CENTRED, platform::CW_CENTRED, 32, 8, platform::WS_FIXEDWINDOW);
  display.resize();
  display.render();
  EXPECT_EQ(display.getRenderer()->getWidth(), 32);
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  ASSERT_FALSE(display.captureFrame(pixels, width, height));
  EXPECT_EQ(width, 32);
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0u);               // the left bar
  EXPECT_EQ(pixels[8] & 0xFFFFFF, 0x406080u);        // the scene
  EXPECT_EQ(pixels[31 + 7 * 32] & 0xFFFFFF, 0u);      // the right bar
}

}  // namespace

namespace {

TEST_F(GlDisplayTest, APictureBeyondTheLargestTextureIsDrawnInParts) {
  CDisplaySystem display(window_, nullptr);
  CGlRenderer* gl = makeDisplay(display);
  if (!gl) GTEST_SKIP() << "no GL here";
  const int side = gl->maxTextureSize();
  if (side <= 0 || side >= CSurface::kMaxSide) GTEST_SKIP() << "no picture can outgrow a texture of " << side;
  // Red up to the first part's end, green after it, placed so that the
  // frame shows both; the software renderer's picture of it is the one
  // to match.
  const auto build = [side](CDisplaySystem& on) {
    auto layer = addColourLayer(on, "wide", -(side - 4), 0, side + 8, 2, 1, 0x00FF0000);
    ISurface& image = *layer->getImage();
    for (int y = 0; y < 2; ++y)
      for (int x = side; x < side + 8; ++x) reinterpret_cast<uint32_t*>(image.getRow(y))[x] = 0x0000FF00;
    on.render();
  };
  build(display);
  CDisplaySystem software(window_, nullptr);
  CDisplaySystem::CSettings settings;
  settings.renderer = "software";
  ASSERT_FALSE(software.create(settings, {}));
  build(software);
  int red = 0, green = 0;
  for (int x = 0; x < 16; ++x) {
    const uint32_t shown = captured(display, x, 1);
    const uint32_t expected = captured(software, x, 1);
    for (int shift : {0, 8, 16})
      EXPECT_LE(std::abs(int((shown >> shift) & 0xFF) - int((expected >> shift) & 0xFF)), 2) << x << ": " << std::hex << shown << " " << expected;
    red += shown == 0xFF0000u;
    green += shown == 0x00FF00u;
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(green, 0);
}

}  // namespace
