// A scene built through the display system, run by the whole engine
// headless and saved with --snapshot: the PNG holds exactly the pixels the
// blend arithmetic gives.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/engine_builder.h"
#include "app/entry.h"
#include "display/display_module.h"
#include "display/display_system.h"
#include "display/velmora_layer.h"
#include "render/graphics_renderer.h"
#include "render/surface.h"
#include "script/engine.h"
#include "support/colour_layer.h"
#include "support/png_decode.h"
#include "support/temp_folder.h"

namespace {

TEST(SnapshotScene, LayersReachThePngWithTheBlendArithmetic) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=64\nHEIGHT=48\n");
  game.write("main.iet", "[stop]\n");
  const auto start = std::filesystem::current_path();

  LaunchOptions options;
  options.headless = true;
  options.fixedStep = true;
  options.frames = 4;
  options.gameFolder = game.str();
  options.snapshots.push_back({3, (game.path() / "scene.png").string()});
  // The engine the program builds, with the scene's layers put in place by
  // hand: colour fills of exact values, which no picture file needs to hold.
  EngineParts parts = engineParts();
  parts.engineFactory = [](CMainWindow& window) {
    auto engine = buildEngine(window);
    if (!engine) return engine;
    CDisplaySystem& display = *displaySystemOf(engine->modules().services());
    addColourLayer(display, "back", 0, 0, 64, 48, 1, 0x00406080);
    addColourLayer(display, "front", 10, 5, 20, 10, 2, 0x80FF0000);
    display.getRoot().commit();
    return engine;
  };
  const int status = runVelmora(options, parts);
  std::filesystem::current_path(start);
  ASSERT_EQ(status, 0);

  const DecodedPng image = decodePng(game.path() / "scene.png");
  ASSERT_FALSE(image.failed);
  ASSERT_EQ(image.width, 64);
  ASSERT_EQ(image.height, 48);
  auto rgb = [&](int x, int y) {
    const uint8_t* p = image.pixel(x, y);
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  };
  EXPECT_EQ(rgb(0, 0), 0x406080u);    // the opaque back, copied
  EXPECT_EQ(rgb(63, 47), 0x406080u);
  EXPECT_EQ(rgb(9, 5), 0x406080u);    // just left of the front layer
  // Straight alpha 0x80 of pure red: D += (S - D) * Sa >> 8 per channel.
  EXPECT_EQ(rgb(10, 5), 0x9F3040u);
  EXPECT_EQ(rgb(29, 14), 0x9F3040u);
  EXPECT_EQ(rgb(30, 15), 0x406080u);  // just past it
}

}  // namespace
