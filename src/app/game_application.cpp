/*
 * Runs messages and frames in turn until WM_QUIT, starting over after each message, so frameComing
 * may announce a number again, and a frame the limiter finds late is updated but not rendered.
 */
#include "app/game_application.h"

#include "platform/messages.h"

int CGameApplication::run() {
  for (;;) {
    if (observer_) observer_->frameComing(frames_ + 1);
    platform::pump();
    platform::Message message;
    if (platform::peekMessage(message)) {
      if (message.message == platform::WM_QUIT) return static_cast<int>(message.wParam);
      dispatchMessage(message);
      continue;
    }
    ++frames_;
    if (observer_) observer_->frameStarting(frames_);
    fps_->waitFrame();
    update();
    const bool rendered = !fps_->isLate();
    if (rendered) render();
    if (observer_) observer_->frameDone(frames_, rendered);
  }
}
