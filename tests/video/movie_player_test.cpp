// The movie player over the display system's software renderer: the frame
// clock of a movie played without a sound device, the picture refitted when
// the window's size changes, and nothing of the scene drawn meanwhile.

#include "video/movie_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "display/display_system.h"
#include "display/velmora_layer.h"
#include "fitted_picture.h"
#include "platform/window.h"
#include "render/graphics_renderer.h"
#include "render/surface.h"
#include "scene/layer.h"
#include "storage/file.h"
#include "video/movie_source.h"

namespace {

const std::string kMovie = VELMORA_SOURCE_DIR "/games/fixtures/movie/numbered.mkv";

// A window that is only placed: frames are composed for it and shown
// nowhere; it can be given another size.
class CPlacedWindow : public platform::CPlatformWindow {
 public:
  CPlacedWindow(int width, int height) { place(width, height); }
  void place(int width, int height) { setPlacement(0, 0, width, height, platform::WS_POPUP); }
};

std::unique_ptr<platform::IMovieSource> source() {
  auto file = std::make_shared<CFile>();
  if (file->open(kMovie)) return nullptr;
  return std::make_unique<CFileMovieSource>(file);
}

uint32_t colour(int n) {
  const uint32_t r = (16 + 4 * n) % 256, g = static_cast<uint32_t>(200 - 3 * n + 256) % 256, b = (53 * n) % 256;
  return r << 16 | g << 8 | b;
}

class MoviePlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(display_.create(CDisplaySystem::CSettings{}, {}));
    // A red scene the movie covers.
    auto red = display_.getRenderer()->createSurface();
    ASSERT_FALSE(red->create(400, 400, 1, 0));
    red->fill(0xFFFF0000);
    auto layer = display_.getRenderer()->createLayer();
    layer->setImage(red);
    display_.getRoot().setChild("1", std::make_shared<CVelmoraLayer>(display_.getRenderer(), layer));
    display_.getRoot().commit();
  }

  uint32_t pixel(int x, int y) { return display_.getRenderer()->getTarget()->getPixel(CPoint(x, y)) & 0xFFFFFF; }
  std::function<uint32_t(int, int)> frame() {
    return [this](int x, int y) { return pixel(x, y); };
  }
  void show() {
    display_.update();
    display_.render();
  }

  CPlacedWindow window_{160, 120};
  CDisplaySystem display_{window_, nullptr};
  CVideo movie_{nullptr};
};

}  // namespace

TEST_F(MoviePlayerTest, WithoutSoundThePicturesFollowTheFrameClock) {
  std::string reason;
  ASSERT_FALSE(movie_.play(source(), 1000, reason)) << reason;
  EXPECT_TRUE(movie_.info().hasSound);  // played silent all the same
  display_.setCover([this](IGraphicsRenderer& renderer) { movie_.draw(renderer); });
  show();
  EXPECT_EQ(pixel(80, 60), colour(0));
  EXPECT_EQ(pixel(80, 14), 0u);
  // Picture n begins at n * 1000 / 24 ms, rounded to the millisecond.
  for (const auto& [elapsed, picture] : {std::pair{41, 0}, {42, 1}, {500, 12}, {1957, 46}, {1958, 47}}) {
    movie_.update(1000 + elapsed);
    show();
    EXPECT_EQ(pixel(80, 60), colour(picture)) << elapsed << " ms";
    EXPECT_FALSE(movie_.reachedEnd()) << elapsed << " ms";
  }
  // The last picture stays for one picture's time.
  movie_.update(1000 + 1999);
  EXPECT_FALSE(movie_.reachedEnd());
  movie_.update(1000 + 2000);
  EXPECT_TRUE(movie_.reachedEnd());
  movie_.stop();
  EXPECT_FALSE(movie_.isPlaying());
  display_.setCover({});
  show();
  EXPECT_EQ(pixel(80, 60), 0xFF0000u);
}

TEST_F(MoviePlayerTest, APictureIsFittedAgainWhenTheWindowChangesSize) {
  std::string reason;
  ASSERT_FALSE(movie_.play(source(), 1, reason)) << reason;
  display_.setCover([this](IGraphicsRenderer& renderer) { movie_.draw(renderer); });
  show();
  EXPECT_TRUE(showsFitted(frame(), {0, 15, 160, 90}, colour(0)));
  // Wider than the movie: the full height, 213 columns from column 53,
  // the picture scaled up (a flat colour stays that colour); then taller:
  // the full width, 180 rows from row 60.
  window_.place(320, 120);
  display_.resize();
  show();
  EXPECT_EQ(display_.getRenderer()->getWidth(), 320);
  EXPECT_TRUE(showsFitted(frame(), {53, 0, 213, 120}, colour(0)));
  window_.place(320, 300);
  display_.resize();
  show();
  EXPECT_TRUE(showsFitted(frame(), {0, 60, 320, 180}, colour(0)));
}
