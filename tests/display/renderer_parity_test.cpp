// The GL renderer against the software renderer: the same scenes, run by
// the whole engine headless through each, must give the same picture up
// to rounding. Under Mesa's software GL (llvmpipe), the only GL here.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/engine_builder.h"
#include "app/entry.h"
#include "display/display_module.h"
#include "display/display_system.h"
#include "display/velmora_layer.h"
#include "render/graphics_renderer.h"
#include "render/pixel_format.h"
#include "render/surface.h"
#include "scene/layer.h"
#include "script/engine.h"
#include "support/png_decode.h"
#include "support/run_velmora.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using TPixel = uint32_t (*)(int x, int y);

// Each pixel is stored low byte first, so a value 0xAARRGGBB lands as blue, green, red, alpha
// whatever the byte order of the host. A grey surface has one byte per pixel and keeps just the
// low eight bits of the value, so a larger one wraps. `create` reports failure as true, hence the
// EXPECT_FALSE.
std::shared_ptr<ISurface> picture(CDisplaySystem& display, int width, int height, int format, TPixel pixel) {
  auto surface = display.getRenderer()->createSurface();
  EXPECT_FALSE(surface->create(width, height, format, 0));
  for (int y = 0; y < height; ++y) {
    uint8_t* row = surface->getRow(y);
    for (int x = 0; x < width; ++x) {
      const uint32_t value = pixel(x, y);
      if (format == kPixelFormatGrey) {
        row[x] = static_cast<uint8_t>(value);
      } else {
        for (int b = 0; b < 4; ++b) row[x * 4 + b] = static_cast<uint8_t>(value >> (8 * b));
      }
    }
  }
  return surface;
}

// How one layer stands in the scene; the defaults draw it whole, unturned and at its own size.
// Scales are fixed point with 65536 as 1, so 98304 is 1.5 and 131072 is 2.
struct CPlacement {
  int x = 0;
  int y = 0;
  int mode = 0;
  int alpha = 255;
  int rotate = 0;
  int xScale = 65536;
  int yScale = 65536;
  bool reverseX = false;
  // A width of 0 means no clip: `place` then leaves the node's clip rectangle alone.
  CRect clip;
  uint32_t key = 0;
};

// Wraps the image, and the mask if there is one, in a renderer layer, hangs that under the root as
// `name` and commits it. The surfaces and the layer come from the display's own renderer, so the
// same calls build the scene for either one. Each call needs a name of its own.
void place(CDisplaySystem& display, const std::string& name, const std::shared_ptr<ISurface>& image,
           const CPlacement& at, const std::shared_ptr<ISurface>& mask = nullptr) {
  auto layer = display.getRenderer()->createLayer();
  layer->setImage(image);
  if (mask) layer->setMask(mask);
  // The key is handed over in every mode, so a placement that leaves it at 0 passes 0.
  layer->setModeParameter(static_cast<int>(at.key));
  auto node = std::make_shared<CVelmoraLayer>(display.getRenderer(), layer);
  node->setX(at.x);
  node->setY(at.y);
  node->setLayerMode(at.mode);
  node->setAlpha(at.alpha);
  node->setRotate(at.rotate);
  node->setXScale(at.xScale);
  node->setYScale(at.yScale);
  node->setReverseX(at.reverseX);
  if (at.clip.getWidth() != 0) node->setClipRect(at.clip);
  display.getRoot().setChild(name, node);
  display.getRoot().commit();
}

// Left of x = 160 every layer is drawn unturned and unscaled; right of it
// each is turned, scaled or mirrored.
void buildScene(CDisplaySystem& display) {
  // The background's channels change from pixel to pixel, so the blends above it meet many
  // different target values. The masks with 255 keep one channel from spilling into the next: x *
  // 7 reaches 2233 at the right edge.
  place(display, "000", picture(display, 320, 240, kPixelFormatOpaque, [](int x, int y) {
          return 0xFF000000u | uint32_t((x * 7) & 255) << 16 | uint32_t((y * 5) & 255) << 8 | uint32_t((x + y) & 255);
        }), {});
  const auto opaque = picture(display, 36, 16, kPixelFormatOpaque, [](int x, int y) {
    // Every eighth pixel is the colour key's green.
    if ((x + y) % 8 == 0) return 0x0000FF00u;
    // No channel leaves its byte over 36 x 16 pixels: red falls from 255 to 10, green rises to 225
    // and blue to 180. As red never reaches 0, no pixel but those returned above equals the key. A
    // larger picture would need these factors checked again.
    return 0xFF000000u | uint32_t(255 - x * 7) << 16 | uint32_t(y * 15) << 8 | uint32_t(x * 3 + y * 5);
  });
  // Alpha grows with x from 0 to 245, so one picture covers fully clear to nearly opaque. Red ends
  // at 240 and green falls from 200 to 60, so these too stay within their bytes.
  const auto translucent = picture(display, 36, 16, kPixelFormatAlpha, [](int x, int y) {
    return uint32_t(x * 7) << 24 | uint32_t(y * 16) << 16 | uint32_t(200 - x * 4) << 8 | uint32_t(x * 7);
  });
  const int modes[] = {IDisplayObject::MODE_NORMAL, IDisplayObject::MODE_ADD, IDisplayObject::MODE_MULTIPLY,
                       IDisplayObject::MODE_COLOR_KEY, IDisplayObject::MODE_SCREEN};
  // A grid of twenty layers: a row for each mode, and across it the opaque picture at alpha 255
  // and 128, then the translucent one at the same two.
  int row = 0;
  for (const int mode : modes) {
    int column = 0;
    for (const auto& image : {opaque, translucent}) {
      for (const int alpha : {255, 128}) {
        CPlacement at;
        // The last column starts at 2 + 3 * 39 = 119 and ends before 155, inside the half that is
        // compared strictly. The last row starts at 4 + 4 * 34 = 140 and ends before 156, above
        // the masked layers at 176.
        at.x = 2 + column * 39;
        at.y = 4 + row * 34;
        at.mode = mode;
        at.alpha = alpha;
        at.key = 0x00FF00;
        // Row and column make the names 100 to 143, apart from the 000, 2xx and 3xx used elsewhere
        // in the scene.
        place(display, "1" + std::to_string(row) + std::to_string(column), image, at);
        ++column;
      }
    }
    ++row;
  }
  // The value passes 255 in the last column: at x = 35, y = 11 it is 256 and is stored as 0. The
  // bottom right corner of the mask therefore jumps from its highest values to its lowest.
  const auto mask = picture(display, 36, 16, kPixelFormatGrey, [](int x, int y) { return uint32_t(x * 7 + y); });
  CPlacement masked;
  masked.x = 2;
  masked.y = 176;
  place(display, "200", translucent, masked, mask);
  // The placement is used again: what is not set anew, here y, carries over from the layer before.
  // The clipped and edge-crossing layers below do the same.
  masked.x = 41;
  masked.mode = IDisplayObject::MODE_ADD;
  masked.alpha = 180;
  place(display, "201", opaque, masked, mask);
  CPlacement clipped;
  clipped.x = 80;
  clipped.y = 176;
  clipped.clip = CRect(6, 3, 20, 10);
  place(display, "202", opaque, clipped);
  // The clip rectangle stays set, so this layer joins clip, mask and reduced alpha in one draw.
  clipped.x = 110;
  clipped.alpha = 200;
  place(display, "203", translucent, clipped, mask);

  // Across the target's left and bottom edges.
  CPlacement across;
  // Ten of the 36 columns fall outside the left edge, so drawing must start at column 10 of the
  // picture, not at its first.
  across.x = -10;
  across.y = 200;
  place(display, "204", opaque, across);
  across.x = -7;
  // The target is 240 high, so 10 of the 16 rows fit; with x at -7 the layer crosses two edges at
  // once.
  across.y = 230;
  across.mode = IDisplayObject::MODE_ADD;
  place(display, "205", translucent, across);

  CPlacement turned;
  turned.x = 190;
  turned.y = 20;
  turned.rotate = 30;
  place(display, "300", translucent, turned);
  CPlacement scaled;
  scaled.x = 240;
  scaled.y = 20;
  // 1.5 times as wide and twice as high: 36 x 16 becomes 54 x 32, and the mask has to stretch with
  // the picture.
  scaled.xScale = 98304;
  scaled.yScale = 131072;
  scaled.mode = IDisplayObject::MODE_SCREEN;
  place(display, "301", translucent, scaled, mask);
  CPlacement mirrored;
  mirrored.x = 200;
  mirrored.y = 120;
  mirrored.rotate = 90;
  mirrored.reverseX = true;
  mirrored.alpha = 160;
  place(display, "302", opaque, mirrored);
  CPlacement both;
  both.x = 250;
  both.y = 150;
  both.rotate = -20;
  // 52000 / 65536 is about 0.79, a shrink in one direction combined with a turn.
  both.xScale = 52000;
  both.mode = IDisplayObject::MODE_MULTIPLY;
  place(display, "303", translucent, both);
}

// The static keeps the answer, so the trial run happens once per process. Removing the variable
// lasts beyond it, which is why each test calls this before it starts an engine of its own.
bool glUsable() {
  // One short run says whether GL starts here at all. The test runner's
  // dummy video driver makes no GL: the engines choose their own.
  static const bool usable = [] {
    unsetenv("SDL_VIDEODRIVER");
    TempFolder game;
    game.write("system.ini", "[WINDOWS]\nWIDTH=16\nHEIGHT=16\n");
    game.write("main.iet", "[stop]\n");
    const VelmoraRun run = runVelmora("--headless --verbose --renderer gl --frames 1 " + game.str());
    return run.logged("renderer gl on");
  }();
  return usable;
}

// The picture of frame 3 of the hand-built scene through one renderer.
DecodedPng sceneThrough(const std::string& renderer) {
  // This run goes through the overload that takes options and parts, since the scene is built by a
  // C++ callback and not by the script; main.iet just stops.
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=320\nHEIGHT=240\n");
  game.write("main.iet", "[stop]\n");
  const auto start = fs::current_path();
  LaunchOptions options;
  options.headless = true;
  options.fixedStep = true;
  options.frames = 4;
  options.renderer = renderer;
  options.gameFolder = game.str();
  options.snapshots.push_back({3, (game.path() / "scene.png").string()});
  EngineParts parts = engineParts();
  // The scene is added once the engine exists and before it is handed back to run. A null engine
  // is passed on without touching its display.
  parts.engineFactory = [](CMainWindow& window) {
    auto engine = buildEngine(window);
    if (engine) buildScene(*displaySystemOf(engine->modules().services()));
    return engine;
  };
  EXPECT_EQ(runVelmora(options, parts), 0);
  // Put back before the copy below, so a relative VELMORA_PARITY_KEEP is resolved from the folder
  // the test started in. That folder must exist: this form of `copy_file` throws on failure.
  fs::current_path(start);
  if (const char* keep = std::getenv("VELMORA_PARITY_KEEP")) fs::copy_file(game.path() / "scene.png", std::string(keep) + "/scene-" + renderer + ".png", fs::copy_options::overwrite_existing);
  return decodePng(game.path() / "scene.png");
}

// Differences are per colour channel, 0 to 255. The worst position belongs to `exact` and stays at
// -1, -1 while no strictly compared pixel differs.
struct CDifference {
  int exact = 0;      // the largest difference where it must stay within 2
  int elsewhere = 0;  // the largest one elsewhere
  double elsewhereMean = 0;
  int worstX = -1, worstY = -1;
};

// A pixel's difference is the largest of its red, green and blue ones; alpha is not looked at.
// `exactAt` decides which of the two groups a pixel counts in. The loops run over the size of `a`,
// so `b` must be at least as large.
CDifference compare(const DecodedPng& a, const DecodedPng& b, const std::function<bool(int, int)>& exactAt) {
  CDifference result;
  double sum = 0;
  int count = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      int largest = 0;
      for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(int(a.pixel(x, y)[c]) - int(b.pixel(x, y)[c])));
      if (exactAt(x, y)) {
        // Strictly greater, so the position kept is the first in row order that shows the largest
        // difference.
        if (largest > result.exact) {
          result.exact = largest;
          result.worstX = x;
          result.worstY = y;
        }
      } else {
        result.elsewhere = std::max(result.elsewhere, largest);
        sum += largest;
        ++count;
      }
    }
  }
  // The mean takes in every pixel of its group, equal ones too: differences 8, 0, 0, 0 give 2.
  // With no such pixel it is 0, and a bound on it holds trivially.
  result.elsewhereMean = count ? sum / count : 0;
  return result;
}

TEST(RendererParity, EveryLayerModeMaskAndClipMatchesTheSoftwarePicture) {
  if (!glUsable()) GTEST_SKIP() << "no GL here";
  const DecodedPng software = sceneThrough("software");
  const DecodedPng gl = sceneThrough("gl");
  ASSERT_FALSE(software.failed);
  ASSERT_FALSE(gl.failed);
  ASSERT_EQ(gl.width, software.width);
  ASSERT_EQ(gl.height, software.height);
  // The split at 160 is the one `buildScene` lays its layers out by; moving a layer across it
  // changes how strictly it is checked.
  const CDifference difference = compare(software, gl, [](int x, int) { return x < 160; });
  EXPECT_LE(difference.exact, 2) << "at " << difference.worstX << "," << difference.worstY;
  // Turned and scaled pictures are sampled by the device's own filter:
  // close on the whole, with single pixels apart at their edges.
  std::printf("turned and scaled layers: largest difference %d, mean %.2f\n", difference.elsewhere,
              difference.elsewhereMean);
  RecordProperty("largest_difference_elsewhere", difference.elsewhere);
  EXPECT_LT(difference.elsewhereMean, 4.0);
}

}  // namespace

namespace {

// The fixture games' own snapshots through both renderers: a moved box, a
// cross-fade, a rule wipe and pages of text are drawn unturned and
// unscaled; the box turning and stretching is reported only.
TEST(RendererParity, TransitionsAndTextPagesMatchTheSoftwarePicture) {
  if (!glUsable()) GTEST_SKIP() << "no GL here";
  // `exact` holds for the whole frame: true bounds every pixel by 2, false bounds just the mean
  // and prints the largest difference.
  struct Shot {
    int frame;
    bool exact;
  };
  struct Game {
    const char* folder;
    int frames;
    const char* input;
    std::vector<Shot> shots;
  };
  const Game games[] = {
      {"games/fixtures/animation", 150, "", {{20, true}, {40, false}, {100, true}, {140, true}}},
      {"games/fixtures/text_en", 200, "60 click 100 100\n", {{55, true}, {190, true}}},
  };
  for (const Game& game : games) {
    TempFolder out;
    if (*game.input) out.write("input.txt", game.input);
    for (const char* renderer : {"software", "gl"}) {
      std::string own;
      // One run per renderer takes all the shots of a game. The renderer's name leads the file
      // name, as in software20.png and gl20.png, so the second run does not overwrite the first.
      // The closing space separates the last shot from the game folder that follows.
      for (const Shot& shot : game.shots)
        own += "--snapshot " + std::to_string(shot.frame) + ":" + out.str() + "/" + renderer +
               std::to_string(shot.frame) + ".png ";
      const VelmoraRun run = runVelmora("--headless --fixed-step --renderer " + std::string(renderer) + " --frames " +
                                        std::to_string(game.frames) + " " +
                                        (*game.input ? "--input " + out.str() + "/input.txt " : std::string()) + own +
                                        std::string(VELMORA_SOURCE_DIR) + "/" + game.folder);
      ASSERT_EQ(run.status, 0) << run.err;
    }
    for (const Shot& shot : game.shots) {
      SCOPED_TRACE(std::string(game.folder) + " frame " + std::to_string(shot.frame));
      const DecodedPng software = decodePng(out.path() / ("software" + std::to_string(shot.frame) + ".png"));
      const DecodedPng gl = decodePng(out.path() / ("gl" + std::to_string(shot.frame) + ".png"));
      ASSERT_FALSE(software.failed);
      ASSERT_FALSE(gl.failed);
      const CDifference difference = compare(software, gl, [&](int, int) { return shot.exact; });
      if (shot.exact) {
        EXPECT_LE(difference.exact, 2) << "at " << difference.worstX << "," << difference.worstY;
      } else {
        std::printf("%s frame %d: largest difference %d, mean %.2f\n", game.folder, shot.frame, difference.elsewhere,
                    difference.elsewhereMean);
        EXPECT_LT(difference.elsewhereMean, 4.0);
      }
    }
  }
}

}  // namespace

namespace {

// A container flattened into an intermediate image (its layers drawn in
// software into it, as in the software renderer) and shown translucent and
// turned, beside the same layers drawn one by one.
TEST(RendererParity, IntermediateImagesMatchTheSoftwarePicture) {
  if (!glUsable()) GTEST_SKIP() << "no GL here";
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=96\nHEIGHT=64\n");
  // In both containers the second layer is offset by 8 and overlaps the first in 12 x 12 pixels,
  // so the blend inside the intermediate image matters as well as the container's own alpha or
  // turn. The unturned container g covers x from 4 to 31, within the strictly compared half.
  game.write("main.iet",
             "[lyc id=bg color=305070 width=96 height=64]\n"
             "[lyc id=g.a color=C0FF8000 width=20 height=20]\n"
             "[lyc id=g.b color=8000FF00 width=20 height=20][lyprop id=g.b left=8 top=8 layermode=add]\n"
             "[lyprop id=g left=4 top=4 alpha=200 intermediate_render=1]\n"
             "[lyc id=h.a color=C0FF8000 width=20 height=20]\n"
             "[lyc id=h.b color=8000FF00 width=20 height=20][lyprop id=h.b left=8 top=8 layermode=screen]\n"
             "[lyprop id=h left=56 top=20 rotate=20 intermediate_render=1]\n"
             "[flip][stop]\n");
  for (const char* renderer : {"software", "gl"}) {
    const VelmoraRun run = runVelmora("--headless --fixed-step --frames 4 --renderer " + std::string(renderer) +
                                      " --snapshot 3:" + game.str() + "/" + renderer + ".png " + game.str());
    ASSERT_EQ(run.status, 0) << run.err;
  }
  // Copied before the comparisons, so the pictures are kept even when these fail.
  if (const char* keep = std::getenv("VELMORA_PARITY_KEEP")) {
    for (const char* renderer : {"software", "gl"})
      fs::copy_file(game.path() / (std::string(renderer) + ".png"), std::string(keep) + "/mid-" + renderer + ".png",
                    fs::copy_options::overwrite_existing);
  }
  const DecodedPng software = decodePng(game.path() / "software.png");
  const DecodedPng gl = decodePng(game.path() / "gl.png");
  ASSERT_FALSE(software.failed);
  ASSERT_FALSE(gl.failed);
  // Half of the 96 pixel width: g is left of it and held to 2, while the turned h is placed at 56
  // and judged by the mean.
  const CDifference difference = compare(software, gl, [](int x, int) { return x < 48; });
  EXPECT_LE(difference.exact, 2) << "at " << difference.worstX << "," << difference.worstY;
  std::printf("turned intermediate image: largest difference %d, mean %.2f\n", difference.elsewhere,
              difference.elsewhereMean);
  EXPECT_LT(difference.elsewhereMean, 4.0);
}

}  // namespace
