// The software renderer collects the blends into its frame and draws them
// band by band, skipping what its sources' alpha spans show transparent:
// the frame must come out exactly as drawing each blend in turn would make
// it.

#include "render/gdi_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/window.h"
#include "render/blend_routines.h"
#include "render/memory_surface.h"

namespace {

// A window that was only placed: the frame is composed for no screen.
class CSizedWindow : public platform::CPlatformWindow {
 public:
  CSizedWindow(int width, int height) { setPlacement(0, 0, width, height, platform::WS_POPUP); }
};

uint32_t pixelAt(const ISurface& surface, int x, int y) {
  uint32_t value = 0;
  std::memcpy(&value, surface.getRow(y) + x * 4, 4);
  return value;
}

void setAlpha(CSurface& surface, int x, int y, uint8_t alpha) { surface.getRow(y)[x * 4 + 3] = alpha; }

TEST(AlphaSpans, AreWorkedOutOnTheSecondAskWithoutAWriteBetween) {
  CSurface surface;
  ASSERT_FALSE(surface.create(6, 3, 2, 0));
  surface.fill(0x00FFFFFF);
  setAlpha(surface, 1, 0, 9);
  setAlpha(surface, 3, 0, 1);
  setAlpha(surface, 5, 2, 255);
  EXPECT_EQ(surface.findAlphaSpans(), nullptr);
  const auto* spans = surface.findAlphaSpans();
  ASSERT_NE(spans, nullptr);
  ASSERT_EQ(spans->size(), 3u);
  EXPECT_EQ((*spans)[0].first, 1);
  EXPECT_EQ((*spans)[0].end, 4);
  EXPECT_EQ((*spans)[1].first, (*spans)[1].end);  // fully transparent
  EXPECT_EQ((*spans)[2].first, 5);
  EXPECT_EQ((*spans)[2].end, 6);

  // Any chance of a write forgets them until asked twice again.
  setAlpha(surface, 0, 1, 7);
  EXPECT_EQ(surface.findAlphaSpans(), nullptr);
  spans = surface.findAlphaSpans();
  ASSERT_NE(spans, nullptr);
  EXPECT_EQ((*spans)[1].first, 0);
  EXPECT_EQ((*spans)[1].end, 1);

  CSurface opaque;
  ASSERT_FALSE(opaque.create(2, 2, 1, 0));
  opaque.findAlphaSpans();
  EXPECT_EQ(opaque.findAlphaSpans(), nullptr);
}

struct Blend {
  CSurface* source;
  int mode;
  int opacity;
  CBlendArea area;
};

TEST(GdiRenderer, CollectedBlendsGiveTheFrameThatDrawingEachInTurnGives) {
  constexpr int kWidth = 130;
  constexpr int kHeight = 700;  // several bands of rows
  CSizedWindow window(kWidth, kHeight);
  auto renderer = std::make_shared<CGdiRenderer>(nullptr);
  ASSERT_FALSE(renderer->initialize(window));

  std::mt19937 random(5);
  // Sources with alpha: random pixels, transparent outside a disc-like
  // shape, some rows fully transparent; one opaque source.
  std::vector<std::unique_ptr<CSurface>> sources;
  for (int i = 0; i < 4; ++i) {
    auto source = std::make_unique<CSurface>();
    ASSERT_FALSE(source->create(120, 600, 2, 0));
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 120; ++x) {
        uint32_t pixel = random();
        const int reach = (y / 7 + i * 13) % 60;
        if (y % 50 < 5 || x < 60 - reach || x >= 60 + reach) pixel &= 0x00FFFFFF;
        std::memcpy(source->getRow(y) + x * 4, &pixel, 4);
      }
    }
    sources.push_back(std::move(source));
  }
  auto opaque = std::make_unique<CSurface>();
  ASSERT_FALSE(opaque->create(50, 40, 1, 0));
  opaque->fill(0x11223344);

  const std::vector<Blend> blends = {
      {sources[0].get(), 0, 255, {0, 0, 0, 0, 120, 600}},
      {sources[1].get(), 1, 255, {7, 3, 10, 90, 100, 590}},
      {opaque.get(), 0, 255, {0, 0, 40, 300, 50, 40}},
      {sources[2].get(), 2, 200, {0, 20, 5, 0, 115, 580}},
      {sources[3].get(), 4, 255, {30, 0, 0, 100, 90, 600}},
      {sources[0].get(), 0, 77, {1, 1, 20, 2, 110, 598}},
  };
  for (int round = 0; round < 3; ++round) {  // the spans come into use from the second round
    SCOPED_TRACE(round);
    CSurface expected;
    ASSERT_FALSE(expected.create(kWidth, kHeight, 1, 0));
    expected.clear();
    renderer->clear();
    for (const Blend& blend : blends) {
      const int format = blend.source->getFormat();
      const TBlendRoutine routine = selectBlendRoutine(1, blend.mode, format, blend.opacity == 255);
      ASSERT_NE(routine, nullptr);
      routine(expected, *blend.source, blend.area, blend.opacity, 0);
      renderer->blend(routine, *renderer->getTarget(), *blend.source, blend.area, blend.opacity, 0, format == 2);
    }
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (pixelAt(*renderer, x, y) != pixelAt(expected, x, y) && wrong++ < 3)
          ADD_FAILURE() << "(" << x << ", " << y << ")";
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_NE(sources[1]->findAlphaSpans(), nullptr);
}

TEST(GdiRenderer, ClearDropsCollectedBlendsAndOtherTargetsAreDrawnAtOnce) {
  CSizedWindow window(8, 4);
  auto renderer = std::make_shared<CGdiRenderer>(nullptr);
  ASSERT_FALSE(renderer->initialize(window));
  CSurface white;
  ASSERT_FALSE(white.create(8, 4, 1, 0));
  white.fill(0xFFFFFFFF);
  const TBlendRoutine copy = selectBlendRoutine(1, 0, 1, true);
  const CBlendArea all{0, 0, 0, 0, 8, 4};

  renderer->blend(copy, *renderer, white, all, 255, 0, false);
  renderer->clear();
  EXPECT_EQ(renderer->getPixel(CPoint(3, 2)), 0u);

  CSurface other;
  ASSERT_FALSE(other.create(8, 4, 1, 0));
  other.clear();
  renderer->blend(copy, other, white, all, 255, 0, false);
  EXPECT_EQ(other.getPixel(CPoint(7, 3)), 0xFFFFFFFFu);

  // A blend into the frame shows once the frame is read.
  renderer->blend(copy, *renderer, white, all, 255, 0, false);
  EXPECT_EQ(renderer->getPixel(CPoint(7, 3)), 0xFFFFFFFFu);
}

}  // namespace
