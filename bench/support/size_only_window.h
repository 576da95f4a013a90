#pragma once
// A window that is only a size: enough for a display system to compose
// frames for no screen.

#include "platform/window.h"

class CSizeOnlyWindow : public platform::CPlatformWindow {
 public:
  CSizeOnlyWindow(int width, int height) { setPlacement(0, 0, width, height, platform::WS_POPUP); }
};
