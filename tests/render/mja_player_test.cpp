/*
 * Runs CMja on small MJA streams assembled in memory from real JPEG files. A virtual clock
 * replaces the platform clock, so time passes when a test advances it and frame numbers are exact.
 * The first update after open starts the timing; later ones pick the frame from the elapsed
 * milliseconds. Opening returns true on failure.
 */
#include "render/mja_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "platform/clock.h"

namespace {

// Writes the low byte first: 30 becomes 1E 00 00 00.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An MJA of the given frames (and alpha pictures when not empty).
std::vector<std::uint8_t> mja(std::uint32_t rate, const std::vector<std::vector<std::uint8_t>>& frames,
                              const std::vector<std::uint8_t>& alpha = {}) {
  // The header is 8 bytes: three letters, a byte that is 1 when alpha pictures follow, and the
  // frame rate. Each picture then comes after its own 4-byte length.
  std::vector<std::uint8_t> out = {'M', 'J', 'A', static_cast<std::uint8_t>(alpha.empty() ? 0 : 1)};
  putU32(out, rate);
  for (const auto& frame : frames) {
    putU32(out, static_cast<std::uint32_t>(frame.size()));
    out.insert(out.end(), frame.begin(), frame.end());
    // With alpha, the same alpha picture is repeated after each frame, so the two kinds alternate.
    if (alpha.empty()) continue;
    putU32(out, static_cast<std::uint32_t>(alpha.size()));
    out.insert(out.end(), alpha.begin(), alpha.end());
  }
  return out;
}

class MjaPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    auto clock = std::make_unique<platform::CVirtualClock>(1000);
    // The raw pointer is taken before ownership moves to the platform, and is valid until
    // destroyClock.
    clock_ = clock.get();
    platform::setClock(std::move(clock));
  }
  void TearDown() override { platform::destroyClock(); }

  bool open(const std::vector<std::uint8_t>& bytes, bool loop) {
    // The memory file gets a pointer into this copy, which outlasts the caller's temporary vector.
    bytes_ = bytes;
    return player_.open(surface_, std::make_shared<CImageMemoryFile>(bytes_.data(), bytes_.size()), loop);
  }

  platform::CVirtualClock* clock_ = nullptr;
  std::shared_ptr<CSurface> surface_ = std::make_shared<CSurface>();
  // Declared before player_, so the bytes are still there when the player is destroyed.
  std::vector<std::uint8_t> bytes_;
  CMja player_;
  // Two distinguishable 150 x 103 pictures.
  const std::vector<std::uint8_t> first_ = readBytes(realFixtures() + "jpeg/go-testdata/video-001.jpeg");
  const std::vector<std::uint8_t> second_ = readBytes(realFixtures() + "jpeg/go-testdata/video-001.q50.420.jpeg");
  const std::vector<std::uint8_t> grey_ = readBytes(realFixtures() + "jpeg/go-testdata/video-005.gray.jpeg");
};

TEST_F(MjaPlayer, PlaysTenFramesAtThirtyPerSecondAndStops) {
  std::vector<std::vector<std::uint8_t>> frames(10, first_);
  // A different last picture lets the test see that the surface was really redrawn.
  frames[9] = second_;
  ASSERT_FALSE(open(mja(30, frames), false));
  EXPECT_EQ(player_.getFrameCount(), 10);
  EXPECT_NEAR(player_.getFrameDuration(), 33.33f, 0.01f);
  EXPECT_EQ(player_.getCurrentFrame(), 0);
  EXPECT_EQ(surface_->getFormat(), 1);
  const RgbaImage shown = toRgba(*surface_);
  player_.update();  // starts the clock
  // 100 ms at 30 frames per second is frame 3.
  clock_->advance(100);
  player_.update();
  EXPECT_EQ(player_.getCurrentFrame(), 3);
  EXPECT_TRUE(player_.isPlaying());
  // 400 ms would be frame 12, past the end, so the player holds frame 9 and stops.
  clock_->advance(300);
  player_.update();
  EXPECT_EQ(player_.getCurrentFrame(), 9);
  EXPECT_FALSE(player_.isPlaying());
  EXPECT_GT(maxDifference(toRgba(*surface_), shown), 0);  // the last picture is on the surface
  clock_->advance(100);
  player_.update();
  EXPECT_EQ(player_.getCurrentFrame(), 9);
}

TEST_F(MjaPlayer, LoopRestartsFromTheLastFrame) {
  ASSERT_FALSE(open(mja(10, {first_, first_, first_}), true));
  player_.update();
  // At 10 frames per second a frame lasts 100 ms, so 250 ms falls in frame 2, the last.
  clock_->advance(250);
  player_.update();
  EXPECT_EQ(player_.getCurrentFrame(), 2);
  EXPECT_TRUE(player_.isPlaying());
  // Now at 400 ms: one full round of 300 ms plus 100 ms, which is frame 1 of the second round.
  clock_->advance(150);
  player_.update();
  EXPECT_EQ(player_.getCurrentFrame(), 1);
}

TEST_F(MjaPlayer, AlphaPicturesGiveAnAlphaSurface) {
  ASSERT_FALSE(open(mja(5, {first_, second_}, grey_), false));
  EXPECT_EQ(surface_->getFormat(), 2);
  CJpg jpg;
  CSurface mask;
  ASSERT_FALSE(jpg.decode(&mask, grey_.data(), grey_.size()));
  // Samples one pixel, column 60 of row 50: its fourth byte must equal the grey picture's byte
  // there.
  EXPECT_EQ(surface_->getRow(50)[4 * 60 + 3], mask.getRow(50)[60]);
}

TEST_F(MjaPlayer, RejectsBadHeadersAndKeepsWholeFrames) {
  std::vector<std::uint8_t> bad = mja(30, {first_});
  bad[2] = 'B';
  EXPECT_TRUE(open(bad, false));
  EXPECT_TRUE(open(mja(0, {first_}), false));  // no frame rate
  EXPECT_TRUE(open(mja(30, {}), false));
  // Six bytes end in the middle of the frame rate field.
  EXPECT_TRUE(open(std::vector<std::uint8_t>{'M', 'J', 'A', 0, 30, 0}, false));
  EXPECT_FALSE(player_.isPlaying());
  // Updating after a failed open must do no harm, although there is nothing to play.
  player_.update();
  // A frame cut by the end of the file is not in the table.
  std::vector<std::uint8_t> cut = mja(30, {first_, second_});
  // The second frame's length now promises 10 bytes more than remain, so just the first frame
  // counts.
  cut.resize(cut.size() - 10);
  ASSERT_FALSE(open(cut, false));
  EXPECT_EQ(player_.getFrameCount(), 1);
  // A first frame that is not a JPEG fails the open.
  EXPECT_TRUE(open(mja(30, {std::vector<std::uint8_t>(40, 7)}), false));
}

}  // namespace
