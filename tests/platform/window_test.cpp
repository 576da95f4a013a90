/*
 * Tests the window and the display set-up on drivers that need no screen. The Window tests use the
 * fixture's ready-made window_ and cover size, title, full screen and captured frames. The Display
 * tests start and stop the display themselves, with environment variables steering which driver is
 * picked, so each successful start is paired with a shutdown before the next test.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dummy_display.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

using namespace platform;

using Window = DummyDisplayTest;

TEST_F(Window, CreatedWindowIsTheMainWindowWithItsClientSize) {
  EXPECT_EQ(mainWindow(), &window_);
  EXPECT_TRUE(window_.exists());
  EXPECT_EQ(window_.clientSize(), (Size{640, 480}));
  EXPECT_TRUE(window_.isForeground()) << "off-screen drivers never give focus, so they count as having it";
  EXPECT_EQ(videoDriver(), "dummy");

  // A second window does not take over.
  CPlatformWindow second;
  // create(), captureFrame() and initialiseDisplay() return true on failure, so success is
  // asserted with ASSERT_FALSE throughout.
  ASSERT_FALSE(second.create(0, 0, 100, 50, WS_POPUP, ""));
  EXPECT_EQ(mainWindow(), &window_);
  second.destroy();

  window_.destroy();
  EXPECT_EQ(mainWindow(), nullptr);
  EXPECT_EQ(window_.clientSize(), (Size{}));
}

TEST_F(Window, TitlesAreStoredInUtf8AndReadInTheGameEncoding) {
  setTextEncoding(0);
  // The bytes are decoded with the encoding in force at this call. The later switch changes only
  // how title() encodes the stored text: the same four characters come back as 8 bytes first and
  // as 12 bytes after it.
  window_.setTitle("\x83\x5E\x83\x43\x83\x67\x83\x8B");  // タイトル in Shift_JIS
  EXPECT_EQ(window_.title(), "\x83\x5E\x83\x43\x83\x67\x83\x8B");
  setTextEncoding(2);
  EXPECT_EQ(window_.title(), "\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x88\xE3\x83\xAB");

  window_.setTitle("");
  EXPECT_EQ(window_.title(), "");
}

TEST_F(Window, FullScreenCoversTheDesktopAndReturnsToTheRecordedSize) {
  window_.setPlacement(CW_CENTRED, CW_CENTRED, 800, 600, WS_FIXEDWINDOW);
  EXPECT_EQ(window_.clientSize(), (Size{800, 600}));
  window_.setFullscreen(true);
  EXPECT_EQ(window_.clientSize(), desktopSize());
  // Leaving full screen must restore the 800x600 from setPlacement, not the desktop size the
  // window had in between.
  window_.setFullscreen(false);
  EXPECT_EQ(window_.clientSize(), (Size{800, 600}));
}

TEST_F(Window, DesktopSizeCanBePinned) {
  EXPECT_EQ(desktopSize(), (Size{1024, 768})) << "the dummy driver's desktop";
  setDesktopSizeOverride({1280, 1024});
  EXPECT_EQ(desktopSize(), (Size{1280, 1024}));
  // An empty size lifts the override, so the driver's own desktop size shows again.
  setDesktopSizeOverride({});
  EXPECT_EQ(desktopSize(), (Size{1024, 768}));
}

TEST_F(Window, FramesAreZeroWhereNoneIsShown) {
  EXPECT_EQ(frameSize(WS_POPUP | WS_CLIPCHILDREN), (Size{}));
  EXPECT_EQ(frameSize(WS_OVERLAPPEDWINDOW), (Size{})) << "the dummy driver has no window manager";
}

TEST_F(Window, AZeroClientSizeMeansTheDesktop) {
  ASSERT_FALSE(window_.create(CW_CENTRED, CW_CENTRED, 0, 0, WS_POPUP, ""));
  EXPECT_EQ(window_.clientSize(), desktopSize());
}

TEST_F(Window, CaptureGivesBackTheLastPresentedFrameTightlyPacked) {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  EXPECT_TRUE(window_.captureFrame(pixels, width, height)) << "nothing presented yet";

  // 3x2 pixels in rows of 5 words: the padding must not reach the capture.
  std::vector<uint32_t> frame = {0x00112233, 0x00445566, 0x00778899, 0xDEADBEEF, 0xDEADBEEF,
                                 0xFF0000FF, 0x0000FF00, 0x00FF0000, 0xDEADBEEF, 0xDEADBEEF};
  // The last argument is the row length in bytes: 20 here, of which the first 12 hold the three
  // pixels.
  window_.present(frame.data(), 3, 2, 5 * 4);
  // Clearing the buffer shows that the window kept its own copy; otherwise the capture would read
  // zeros.
  frame.assign(frame.size(), 0);  // the caller may reuse its buffer
  ASSERT_FALSE(window_.captureFrame(pixels, width, height));
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(pixels, (std::vector<uint32_t>{0x00112233, 0x00445566, 0x00778899, 0xFF0000FF, 0x0000FF00, 0x00FF0000}));

  // A frame of another size replaces it; a bad one is ignored.
  const std::vector<uint32_t> large(640 * 480, 0x00336699);
  window_.present(large.data(), 640, 480, 640 * 4);
  // A row of 640 pixels needs 2560 bytes, so a row length of 100 cannot be right. The call must
  // leave the frame before it in place.
  window_.present(large.data(), 640, 480, 100);
  ASSERT_FALSE(window_.captureFrame(pixels, width, height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(pixels, large);

  window_.destroy();
  EXPECT_TRUE(window_.captureFrame(pixels, width, height));
}

// Sets or removes environment variables for one test and puts them back.
class ScopedEnvironment {
 public:
  // Records the old value before changing it, with nullopt for a variable that was not set. It is
  // copied into a string because the pointer from getenv may not survive the setenv that follows.
  // A null value removes the variable.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvironment() {
    // Restores in reverse order, so that a name set twice ends with its first value. If X was
    // unset and then became a and b, the saved entries are nullopt and a: undoing them backwards
    // writes a, then removes X.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Display, WithoutAnyDisplayAWindowedRunFailsAndSaysWhy) {
  ScopedEnvironment environment;
  // Removed as well, since a driver named here would be used even without a display.
  environment.set("SDL_VIDEODRIVER", nullptr);
  environment.set("DISPLAY", nullptr);
  environment.set("WAYLAND_DISPLAY", nullptr);
  EXPECT_TRUE(initialiseDisplay({false, false}));
  EXPECT_NE(displayError().find("DISPLAY"), std::string::npos) << displayError();
  EXPECT_EQ(videoDriver(), "");
}

TEST(Display, HeadlessPicksTheOffscreenDriverUnlessOnlySoftwareIsWanted) {
  struct Row {
    bool softwareOnly;
    const char* driver;
  };
  // Each round has its own environment and its own shutdown, so the second choice of driver does
  // not inherit the first.
  for (const Row row : {Row{false, "offscreen"}, Row{true, "dummy"}}) {
    ScopedEnvironment environment;
    environment.set("SDL_VIDEODRIVER", nullptr);
    ASSERT_FALSE(initialiseDisplay({true, row.softwareOnly})) << displayError();
    EXPECT_EQ(videoDriver(), row.driver);
    EXPECT_TRUE(isHeadless());
    // Either way a window opens and shows frames.
    CPlatformWindow window;
    ASSERT_FALSE(window.create(CW_CENTRED, CW_CENTRED, 320, 200, WS_FIXEDWINDOW, ""));
    const std::vector<uint32_t> frame(320 * 200, 0x00808080);
    window.present(frame.data(), 320, 200, 320 * 4);
    std::vector<uint32_t> captured;
    int width = 0, height = 0;
    EXPECT_FALSE(window.captureFrame(captured, width, height));
    // The window goes before the display that it was created on.
    window.destroy();
    shutdownDisplay();
  }
}

TEST(Display, ADriverNamedInTheEnvironmentWins) {
  ScopedEnvironment environment;
  environment.set("SDL_VIDEODRIVER", "dummy");
  ASSERT_FALSE(initialiseDisplay({true, false}));
  EXPECT_EQ(videoDriver(), "dummy");
  shutdownDisplay();
}

TEST(Display, ASecondInitialisationIsHarmlessAndShutdownCanRepeat) {
  // The final 0 keeps a value that is already set, so a driver chosen from outside stays in use.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ASSERT_FALSE(initialiseDisplay({true, true}));
  // Asking again with other options still counts as success and leaves no error text.
  EXPECT_FALSE(initialiseDisplay({true, false}));
  EXPECT_EQ(displayError(), "");
  shutdownDisplay();
  shutdownDisplay();
  EXPECT_EQ(videoDriver(), "");
}

}  // namespace
