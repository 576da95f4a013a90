/*
 * Fits the client area to the desktop at creation and holds its proportions while the user resizes
 * it. createFitting tries the requested size first and, if that fails, tries again with the area
 * fitToDesktop computes. Later size messages reach onMessage, which has fixedAspectSize correct
 * the new size and then places the window again if the correction changed anything.
 */
#include "app/game_window.h"

#include <cmath>

FittedPlacement fitToDesktop(int requestedWidth, int requestedHeight, int desktopWidth, int desktopHeight,
                             int frameWidth, int frameHeight) {
  const float aspect = static_cast<float>(requestedWidth) / static_cast<float>(requestedHeight);
  const int availableWidth = desktopWidth - frameWidth;
  const int availableHeight = desktopHeight - frameHeight;
  const float available = static_cast<float>(availableWidth) / static_cast<float>(availableHeight);
  // A request narrower in shape than the space is limited by the height: 800x600 with 1366x728
  // available becomes 971x728. Adding 0.5 before the floor rounds to the nearest pixel.
  if (aspect < available) {
    const int width = static_cast<int>(std::floor(static_cast<float>(availableHeight) * aspect + 0.5f));
    return {(desktopWidth - width) / 2, 0, width, availableHeight};
  }
  const int height = static_cast<int>(std::floor(static_cast<float>(availableWidth) / aspect + 0.5f));
  return {0, (desktopHeight - height) / 2, availableWidth, height};
}

platform::Size fixedAspectSize(platform::Size previous, platform::Size dragged, float aspect, bool& lastAxisWasHeight) {
  const bool widthChanged = dragged.width != previous.width;
  const bool heightChanged = dragged.height != previous.height;
  // The side that led last time keeps leading while it still changes; otherwise the other one
  // takes over. With an aspect of 2 and the width leading, a drag from 800x400 to 1000x400 becomes
  // 1000x500.
  const bool widthRules = lastAxisWasHeight ? !heightChanged : widthChanged;
  platform::Size result = dragged;
  if (widthRules) {
    result.height = static_cast<int>(static_cast<float>(dragged.width) / aspect);
    lastAxisWasHeight = false;
  } else {
    result.width = static_cast<int>(static_cast<float>(dragged.height) * aspect);
    lastAxisWasHeight = true;
  }
  return result;
}

bool CGameWindow::createFitting(int left, int top, int clientWidth, int clientHeight, const std::string& className,
                                const std::string& title, uint32_t style, int showCommand, CWindow* parent) {
  if (!create(left, top, clientWidth, clientHeight, className, title, style, showCommand, parent)) return false;
  // Without a positive size there is no usable aspect to shrink by, so the first failure stands.
  if (clientWidth <= 0 || clientHeight <= 0) return true;
  const platform::Size desktop = platform::desktopSize();
  const platform::Size frame = platform::frameSize(style | platform::WS_CLIPCHILDREN);
  const FittedPlacement fitted =
      fitToDesktop(clientWidth, clientHeight, desktop.width, desktop.height, frame.width, frame.height);
  return create(fitted.left, fitted.top, fitted.clientWidth, fitted.clientHeight, className, title, style,
                showCommand, parent);
}

void CGameWindow::toggleFullscreen() {
  if (!handle_) return;
  fullscreen_ = !fullscreen_;
  handle_->setFullscreen(fullscreen_);
}

bool CGameWindow::onMessage(const platform::Message& message, intptr_t*) {
  // The system reports the size a drag produced; the aspect is restored by
  // resizing once more (which comes back as a size that already fits).
  if (message.message == platform::WM_SIZE && message.wParam == platform::SIZE_RESTORED && fixedAspect_ &&
      !fullscreen_ && handle_) {
    const platform::Size now = handle_->clientSize();
    const platform::Size previous{clientWidth_, clientHeight_};
    if (now.width > 0 && now.height > 0 && !(now == previous)) {
      const platform::Size fitted = fixedAspectSize(previous, now, aspect_, lastSizingAxis_);
      // The corrected size is stored before setPlacement, so the size message that the placement
      // causes matches it and does not start another correction.
      clientWidth_ = fitted.width;
      clientHeight_ = fitted.height;
      if (!(fitted == now)) handle_->setPlacement(left_, top_, fitted.width, fitted.height, style_);
    }
  }
  return true;
}
