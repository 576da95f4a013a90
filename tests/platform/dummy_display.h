#pragma once
// A main window on SDL's dummy video driver: real windows and events, no
// screen. Each test gets a fresh display connection, key table and queue.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/window.h"

class DummyDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_FALSE(platform::initialiseDisplay({true, true})) << platform::displayError();
    ASSERT_FALSE(window_.create(platform::CW_CENTRED, platform::CW_CENTRED, 640, 480, platform::WS_FIXEDWINDOW, "test"));
    drain();
  }
  void TearDown() override {
    window_.destroy();
    platform::shutdownDisplay();
    platform::setTextEncoding(0);
  }

  // Handles every pending event and returns the messages it produced.
  static std::vector<platform::Message> drain() {
    platform::pump();
    std::vector<platform::Message> messages;
    platform::Message message;
    while (platform::peekMessage(message)) messages.push_back(message);
    return messages;
  }

  platform::CPlatformWindow window_;
};
