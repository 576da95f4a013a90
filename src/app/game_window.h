#pragma once
// The game's window: creation that shrinks to fit a small desktop, the
// full-screen toggle, and sizing that keeps the client aspect ratio.

#include "app/window.h"

class CGameWindow : public CWindow {
 public:
  // Left and top read 0 while full-screen.
  int getLeft() const override { return fullscreen_ ? 0 : CWindow::getLeft(); }
  int getTop() const override { return fullscreen_ ? 0 : CWindow::getTop(); }

  // The plain creation, and when the window does not fit the desktop one
  // more try with the client area shrunk to the desktop at the same aspect.
  [[nodiscard]] bool createFitting(int left, int top, int clientWidth, int clientHeight, const std::string& className,
                     const std::string& title, uint32_t style, int showCommand, CWindow* parent);

  void toggleFullscreen();
  bool isFullscreen() const { return fullscreen_; }
  bool isFixedAspect() const { return fixedAspect_; }
  void setFixedAspect(bool fixedAspect) { fixedAspect_ = fixedAspect; }

  // Keeps the aspect while the user sizes the window.
  bool onMessage(const platform::Message& message, intptr_t* result) override;

 protected:
  bool fullscreen_ = false;
  bool fixedAspect_ = false;
  bool lastSizingAxis_ = false;  // false: the width ruled last
};

// The client area that fits a desktop at the requested aspect: the
// available size is the desktop less the frame; the result keeps width /
// height and is centred on the axis with room to spare.
struct FittedPlacement {
  int left, top, clientWidth, clientHeight;
};
FittedPlacement fitToDesktop(int requestedWidth, int requestedHeight, int desktopWidth, int desktopHeight,
                             int frameWidth, int frameHeight);

// The client size that a sizing drag to width x height becomes with a fixed
// aspect. widthRules decides which side follows the other; it is updated
// from which side changed relative to the previous size.
platform::Size fixedAspectSize(platform::Size previous, platform::Size dragged, float aspect, bool& lastAxisWasHeight);
