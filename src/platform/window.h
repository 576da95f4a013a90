#pragma once
// The main window.
//
// One top-level window per process, described with the window-style bits
// the engine was designed around (WS_POPUP: no frame; WS_THICKFRAME:
// resizable; WS_CAPTION: title bar). Sizes are client-area pixels unless
// said otherwise. Titles are in the game encoding. Main thread only; true
// = failed.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr uint32_t WS_FIXEDWINDOW = 0x00CA0000;  // caption, system menu, minimise box

constexpr int CW_CENTRED = 0x7FFFFFFF;  // a left or top that means "centre"

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// How the process meets the display: a real window, or none at all
// (headless: the same code paths run on an off-screen driver that needs no
// display). Call once before anything else of this layer.
struct DisplayOptions {
  bool headless = false;
  bool softwareOnly = false;  // no GL context will be asked for
  bool glAsked = false;       // windows are made for GL even without a GPU
};
//
// Headless picks the "offscreen" driver (GL through EGL, no X server) or,
// with softwareOnly, the "dummy" driver; a driver named in SDL_VIDEODRIVER
// is used as it is. Headless, and any off-screen driver, also send message
// boxes to standard error (ui.h). Not headless and no display at all (no
// DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER): fails, with the reason in
// displayError(), so the caller can suggest a headless run. A second call
// while initialised does nothing. shutdownDisplay destroys the main window
// first if it still exists, and forgets the queued messages and the key
// table.
[[nodiscard]] bool initialiseDisplay(const DisplayOptions& options);
void shutdownDisplay();
// Why initialiseDisplay failed, in UTF-8 for the console; empty after a
// success.
std::string displayError();
// The video driver in use ("x11", "wayland", "offscreen", "dummy", ...);
// empty while the display is not initialised.
std::string videoDriver();

// Whether windows are made for GL (a GPU was found, or GL was asked for,
// and software rendering was not), and whether a GPU device exists.
bool windowsMadeForGl();
bool gpuPresent();

// The desktop the window lives on. Tests may pin it.
Size desktopSize();
void setDesktopSizeOverride(Size size);  // {0,0} removes the override

// Outer size minus client size for a style: the frame the window manager
// adds. 0,0 for WS_POPUP and where it cannot be known before creation.
Size frameSize(uint32_t style);

class CPlatformWindow {
 public:
  CPlatformWindow() = default;
  ~CPlatformWindow();
  CPlatformWindow(const CPlatformWindow&) = delete;
  CPlatformWindow& operator=(const CPlatformWindow&) = delete;

  // Creates and shows the window with the given client size at left/top in
  // desktop pixels (CW_CENTRED centres); a client size of 0 means the
  // desktop size. Closes any window held before. The first window created
  // becomes mainWindow() until it is destroyed.
  [[nodiscard]] bool create(int left, int top, int clientWidth, int clientHeight, uint32_t style, const std::string& title);
  void destroy();
  bool exists() const;

  void setPlacement(int left, int top, int clientWidth, int clientHeight, uint32_t style);
  void setTitle(const std::string& title);
  std::string title() const;
  // A window that was only placed, never created, reports the size it was
  // placed at (and shows nothing): a frame composed for no screen.
  Size clientSize() const;
  // Borderless window covering the desktop, or back to the recorded
  // client size.
  void setFullscreen(bool fullscreen);
  bool isFullscreen() const { return fullscreen_; }
  // Whether the window has input focus (always true on the off-screen
  // drivers, which never give focus).
  bool isForeground() const;

  // Shows a frame of 32-bit pixels (B, G, R, X in memory order, rows top
  // down, `pitch` bytes apart) scaled to the client area. The pixels are
  // copied, so the caller may reuse its buffer at once. A frame equal to
  // the one kept is not shown again: false then, true otherwise.
  bool present(const uint32_t* pixels, int width, int height, int pitch);
  // Shows the frame kept once more (the window was exposed or resized):
  // through the repaint handler when one is set.
  void repaint();
  // A device that draws the window itself (a GL context) shows its own
  // picture again on repaint, and says how frames reach the screen. An
  // empty handler and text give the window's own way back.
  void setRepaintHandler(std::function<void()> handler) { repaintHandler_ = std::move(handler); }
  void setPresentedBy(std::string how) { presentedBy_ = std::move(how); }
  // How frames reach the screen and why; empty before the first frame.
  std::string presentPath() const;
  // Shows a part of a frame: width x height pixels at (sourceX, sourceY) of
  // `pixels` replace those at (targetX, targetY) of the frame last shown,
  // which is then shown again. The frame shown keeps frameWidth x
  // frameHeight pixels (black where no frame was shown before). The caller
  // has cut the part to both frames.
  void presentPart(const uint32_t* pixels, int pitch, int frameWidth, int frameHeight, int sourceX, int sourceY,
                   int targetX, int targetY, int width, int height);
  // The last frame presented, as above, tightly packed (pitch = width * 4);
  // true (failed) when none was. Never reads the window back.
  [[nodiscard]] bool captureFrame(std::vector<uint32_t>& pixels, int& width, int& height) const;

  // Opaque handle for the layer's own use (the SDL window).
  void* nativeHandle() const { return window_; }

 private:
  void* window_ = nullptr;
  struct Presenter;
  Presenter* presenter_ = nullptr;
  // What the engine asked for last, restored when full-screen ends.
  int left_ = CW_CENTRED;
  int top_ = CW_CENTRED;
  Size client_;
  uint32_t style_ = 0;
  bool fullscreen_ = false;
  std::function<void()> repaintHandler_;
  std::string presentedBy_;
};

// The main window, once created; nullptr before and after.
CPlatformWindow* mainWindow();

}  // namespace platform
