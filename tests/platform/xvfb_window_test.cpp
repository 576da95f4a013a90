// A real X11 window, on a virtual X server: the test runs this executable
// again under xvfb-run, where the child test below does the work.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "support/temp_folder.h"

// Last: Xlib defines macros (None, Bool) that other headers use as names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildVariable = "VELMORA_XVFB_CHILD";

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':'))
    if (!folder.empty() && fs::exists(fs::path(folder) / program)) return true;
  return false;
}

// A left-button press or release in `window`, sent by another client of
// the same X server.
void sendButton(const platform::CPlatformWindow& window, bool press) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window.nativeHandle()), &info));
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XEvent event{};
  event.xbutton.type = press ? ButtonPress : ButtonRelease;
  event.xbutton.display = other;
  event.xbutton.window = info.info.x11.window;
  event.xbutton.root = DefaultRootWindow(other);
  event.xbutton.x = 20;
  event.xbutton.y = 20;
  event.xbutton.button = Button1;
  event.xbutton.same_screen = True;
  XSendEvent(other, info.info.x11.window, True, press ? ButtonPressMask : ButtonReleaseMask, &event);
  XSync(other, False);
  XCloseDisplay(other);
}

TEST(XvfbWindow, OpensWithItsClientSizeAndHearsTheCloseBox) {
  if (std::getenv(kChildVariable)) GTEST_SKIP() << "this is the child run";
  if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  TempFolder folder;
  const fs::path log = folder.path() / "child.log";
  const std::string command = std::string("env ") + kChildVariable + "=1 SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1280x1024x24' '" +
                              fs::read_symlink("/proc/self/exe").string() + "' --gtest_filter='XvfbChild.*' > '" + log.string() +
                              "' 2>&1";
  const int status = std::system(command.c_str());
  std::stringstream output;
  output << std::ifstream(log).rdbuf();
  EXPECT_EQ(status, 0) << output.str();
  EXPECT_NE(output.str().find("[  PASSED  ] 1 test"), std::string::npos) << output.str();
  EXPECT_EQ(output.str().find("SKIPPED"), std::string::npos) << output.str();
}

TEST(XvfbChild, RealWindow) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs only under xvfb-run";
  ASSERT_FALSE(platform::initialiseDisplay({false, true})) << platform::displayError();
  EXPECT_EQ(platform::videoDriver(), "x11");
  EXPECT_EQ(platform::desktopSize(), (platform::Size{1280, 1024}));
  platform::CPlatformWindow window;
  ASSERT_FALSE(window.create(platform::CW_CENTRED, platform::CW_CENTRED, 640, 480, platform::WS_FIXEDWINDOW, "Velmora"));
  EXPECT_EQ(window.clientSize(), (platform::Size{640, 480}));

  const std::vector<uint32_t> frame(640 * 480, 0x00204080);
  window.present(frame.data(), 640, 480, 640 * 4);

  // Let the server's own events (mapping, exposure) through first.
  platform::Message message;
  for (int i = 0; i < 20; ++i) {
    platform::pump();
    while (platform::peekMessage(message)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A press and a release from the X server each arrive in the first pump
  // after they were sent, however long the window sat idle before (a pump
  // that ran only on a schedule could catch one of them by luck, not both).
  for (const bool press : {true, false}) {
    for (int idle = 0; idle < 10; ++idle) platform::pump();
    while (platform::peekMessage(message)) {
    }
    sendButton(window, press);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    platform::pump();
    bool pressMessage = false;
    while (platform::peekMessage(message)) pressMessage = pressMessage || message.message == platform::WM_LBUTTONDOWN;
    EXPECT_EQ(pressMessage, press);
    EXPECT_EQ(platform::isKeyDown(platform::VK_LBUTTON), press);
  }

  platform::injectCloseRequest();
  platform::pump();
  bool closed = false;
  while (platform::peekMessage(message)) closed = closed || message.message == platform::WM_CLOSE;
  EXPECT_TRUE(closed);
  EXPECT_EQ(window.clientSize(), (platform::Size{640, 480}));
  window.destroy();
  platform::shutdownDisplay();
}

}  // namespace
