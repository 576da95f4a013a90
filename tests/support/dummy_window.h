#pragma once
// A fixture with a real main window on SDL's dummy video driver, so input
// goes the whole way: injected event, pump, key table, CInput poll.

#include <gtest/gtest.h>

#include <cstdlib>

#include "input/input.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"

class DummyWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_FALSE(platform::initialiseDisplay({true, true}));
    ASSERT_FALSE(window_.create(platform::CW_CENTRED, platform::CW_CENTRED, 640, 480, platform::WS_FIXEDWINDOW, ""));
    drain();
  }
  void TearDown() override {
    window_.destroy();
    platform::shutdownDisplay();
  }

  CInput& input() { return input_; }

  // Handles every pending event and returns the messages it produced.
  std::vector<platform::Message> drain() {
    platform::pump();
    std::vector<platform::Message> messages;
    platform::Message message;
    while (platform::peekMessage(message)) messages.push_back(message);
    return messages;
  }
  void poll(uint32_t time) {
    drain();
    input_.poll(time);
  }
  void setKey(int key, bool down) {
    if (key == platform::VK_LBUTTON || key == platform::VK_RBUTTON || key == platform::VK_MBUTTON) {
      platform::injectButton(key, down);
    } else {
      platform::injectKey(key, down);
    }
  }
  void press(int key, uint32_t time) {
    setKey(key, true);
    poll(time);
  }
  void release(int key, uint32_t time) {
    setKey(key, false);
    poll(time);
  }

  platform::CPlatformWindow window_;
  CInput input_;
};
