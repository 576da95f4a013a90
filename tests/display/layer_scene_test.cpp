// The fixture game games/fixtures/layer_scene runs through the whole engine;
// its snapshot must hold exactly the pixels the blend formulas give for its
// layers, composed here once more by a plain loop over the pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "render/blend_reference.h"
#include "render/engine_image_loaders.h"
#include "render/image_loaders.h"
#include "render/memory_surface.h"
#include "support/png_decode.h"
#include "support/run_velmora.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// One layer of the scene as main.iet builds it.
struct SceneLayer {
  std::string file;     // picture; empty for a colour fill
  uint32_t colour = 0;  // the fill's value
  int fillFormat = 1;
  int width = 0;  // of the fill
  int height = 0;
  std::string mask;
  int left = 0;
  int top = 0;
  int clip[4] = {0, 0, 0, 0};  // x, y, width, height; width 0 = none
  int mode = 0;
  int alpha = 255;
};

const std::vector<SceneLayer>& scene() {
  // file, fill colour and format, fill size, mask, left, top, clip, mode, alpha
  static const std::vector<SceneLayer> layers = {
      {"", 0x406080, 1, 160, 120, "", 0, 0, {0, 0, 0, 0}, 0, 255},
      {"images\\photo", 0, 1, 0, 0, "", 5, 8, {10, 10, 100, 60}, 0, 200},
      {"images\\sprite.png", 0, 1, 0, 0, "", 20, 20, {0, 0, 0, 0}, 1, 255},
      {"images\\art.psd", 0, 1, 0, 0, "", 55, 62, {0, 0, 0, 0}, 2, 255},
      {"", 0x80FF8000, 2, 32, 32, "images\\glow-mask.png", 110, 70, {0, 0, 0, 0}, 4, 255},
      {"", 0xFFFF00, 1, 20, 12, "", 64, 92, {0, 0, 0, 0}, 0, 255},
  };
  return layers;
}

std::filesystem::path gameFolder() {
  return std::filesystem::path(VELMORA_SOURCE_DIR) / "games" / "fixtures" / "layer_scene";
}

// The picture of a layer: decoded by the engine's loaders (checked against
// reference decodes elsewhere), or filled.
CSurface& picture(CSurface& out, const SceneLayer& layer, CImageLoaders& loaders, const std::string& name) {
  if (name.empty()) {
    out.create(layer.width, layer.height, layer.fillFormat, 0);
    out.fill(layer.colour);
  } else {
    EXPECT_FALSE(loaders.loadFile(&out, name)) << name;
  }
  return out;
}

std::vector<uint32_t> composeScene() {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(gameFolder());
  auto loaders = makeEngineImageLoaders();
  std::vector<uint32_t> frame(kWidth * kHeight, 0);
  for (const SceneLayer& layer : scene()) {
    CSurface image;
    CSurface mask;
    picture(image, layer, *loaders, layer.file);
    if (!layer.mask.empty()) picture(mask, layer, *loaders, layer.mask);
    const int width = layer.clip[2] ? layer.clip[2] : image.getWidth();
    const int height = layer.clip[3] ? layer.clip[3] : image.getHeight();
    const int sourceFormat = layer.mask.empty() ? image.getFormat() : 2;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int tx = layer.left + x;
        const int ty = layer.top + y;
        if (tx >= kWidth || ty >= kHeight) continue;
        const int ix = layer.clip[0] + x;
        const int iy = layer.clip[1] + y;
        uint32_t source = 0;
        std::memcpy(&source, image.getRow(iy) + ix * 4, 4);
        if (!layer.mask.empty()) {
          const uint32_t alpha = (source >> 24) * (static_cast<uint32_t>(mask.getRow(iy)[ix]) + 1) >> 8;
          source = (source & 0xFFFFFFu) | alpha << 24;
        }
        uint32_t& target = frame[static_cast<size_t>(ty) * kWidth + tx];
        target = blend_reference::blend(1, layer.mode, sourceFormat, layer.alpha, 0, source, target);
      }
    }
  }
  std::filesystem::current_path(before);
  return frame;
}

TEST(LayerScene, SnapshotHoldsTheComposedLayers) {
  TempFolder out;
  const std::string shot = (out.path() / "scene.png").string();
  const VelmoraRun run =
      runVelmora("--headless --fixed-step --frames 3 --snapshot 2:" + shot + " " + gameFolder().string());
  ASSERT_EQ(run.status, 0) << run.err;
  const DecodedPng image = decodePng(shot);
  ASSERT_FALSE(image.failed);
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);

  const std::vector<uint32_t> expected = composeScene();
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* got = image.pixel(x, y);
      const uint32_t want = expected[static_cast<size_t>(y) * kWidth + x];
      const uint32_t rgb = uint32_t(got[0]) << 16 | uint32_t(got[1]) << 8 | got[2];
      if (rgb != (want & 0xFFFFFFu) && wrong++ < 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << rgb << " instead of " << (want & 0xFFFFFFu);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // Every layer left its mark: the scene is not one flat colour.
  EXPECT_NE(expected[10 * kWidth + 10], expected[0]);  // photo
  EXPECT_NE(expected[30 * kWidth + 30], expected[0]);  // sprite
  EXPECT_NE(expected[64 * kWidth + 60], expected[0]);  // PSD
  EXPECT_NE(expected[100 * kWidth + 140], expected[100 * kWidth + 150]);  // glow over the PSD
  EXPECT_EQ(expected[92 * kWidth + 64] & 0xFFFFFFu, 0xFFFF00u);  // the container's child
}

}  // namespace
