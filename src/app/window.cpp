/*
 * Creates, places and destroys a platform window and passes its messages on. Windows made without
 * a parent are also kept in one shared list, which create fills, destroy empties and firstTopLevel
 * reads. Sizes are worked out from the client area plus the frame, and the desktop size read in
 * create is used again by setPlacement, so create has to come first.
 */
#include "app/window.h"

#include <algorithm>
#include <vector>

namespace {

// The pointers do not own their windows; destroy takes each one out before it can dangle.
std::vector<CWindow*>& topLevelWindows() {
  static std::vector<CWindow*> windows;
  return windows;
}

}  // namespace

// In a destructor this virtual call runs CWindow's own destroy, not an override in a derived
// class.
CWindow::~CWindow() { destroy(); }

CWindow* CWindow::firstTopLevel() {
  auto& windows = topLevelWindows();
  return windows.empty() ? nullptr : windows.front();
}

bool CWindow::create(int left, int top, int clientWidth, int clientHeight, const std::string& className,
                     const std::string& title, uint32_t style, int showCommand, CWindow* parent) {
  // Drops an earlier window and its list entry, so create can be called again without listing this
  // object twice.
  destroy();
  className_ = className;
  style_ = style | platform::WS_CLIPCHILDREN;
  showCommand_ = showCommand;
  parent_ = parent;

  const platform::Size desktop = platform::desktopSize();
  desktopWidth_ = desktop.width;
  desktopHeight_ = desktop.height;

  int outerWidth = desktop.width, outerHeight = desktop.height;
  // One zero is enough to cover the desktop: a size of 800 by 0 ignores the 800.
  if (clientWidth != 0 && clientHeight != 0) {
    const platform::Size frame = platform::frameSize(style_);
    frameWidth_ = frame.width;
    frameHeight_ = frame.height;
    outerWidth = clientWidth + frame.width;
    outerHeight = clientHeight + frame.height;
  } else {
    // A window covering the desktop has no room for a frame.
    frameWidth_ = frameHeight_ = 0;
    clientWidth = desktop.width;
    clientHeight = desktop.height;
  }
  // The frame counts too: on a desktop 800 wide, a client width of 800 with any frame is refused.
  // A covering window is exactly equal and passes.
  if (outerWidth > desktop.width || outerHeight > desktop.height) return true;

  if (left == platform::CW_CENTRED) left = (desktop.width - outerWidth) / 2;
  if (top == platform::CW_CENTRED) top = (desktop.height - outerHeight) / 2;
  left_ = left;
  top_ = top;
  clientWidth_ = clientWidth;
  clientHeight_ = clientHeight;
  aspect_ = static_cast<float>(clientWidth) / static_cast<float>(clientHeight);

  auto window = std::make_unique<platform::CPlatformWindow>();
  if (window->create(left, top, clientWidth, clientHeight, style_, title)) return true;
  // Kept only after the platform window was made, so after a failed create the handle is null.
  handle_ = std::move(window);
  if (!parent) topLevelWindows().push_back(this);
  return false;
}

void CWindow::setPlacement(int left, int top, int clientWidth, int clientHeight, uint32_t style) {
  const platform::Size frame = platform::frameSize(style);
  frameWidth_ = frame.width;
  frameHeight_ = frame.height;
  if (left == platform::CW_CENTRED) left = (desktopWidth_ - clientWidth - frame.width) / 2;
  if (top == platform::CW_CENTRED) top = (desktopHeight_ - clientHeight - frame.height) / 2;
  style_ = style;
  if (handle_) handle_->setPlacement(left, top, clientWidth, clientHeight, style);
}

void CWindow::destroy() {
  auto& windows = topLevelWindows();
  // Does nothing when this window is not in the list, so destroy may be called twice or before
  // create.
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
  if (handle_) handle_->destroy();
  handle_.reset();
}

bool CWindow::onMessage(const platform::Message&, intptr_t*) { return true; }

intptr_t CWindow::dispatch(const platform::Message& message) {
  intptr_t result = 0;
  if (!onMessage(message, &result)) return result;
  // The map is sorted by owner pointer, so hooks run in that order and not in the order they were
  // added.
  for (auto& [owner, hook] : hooks_) {
    if (!hook(message, &result)) return result;
  }
  return result;
}
