#pragma once
// A top-level window: its placement, its client size and aspect, and its
// message handling (the window's own onMessage first, then the hooks other
// parts add). Sizes are client pixels; positions desktop pixels.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/messages.h"
#include "platform/window.h"

class CWindow {
 public:
  // A hook answers true to let the message go on to the next one.
  using THook = std::function<bool(const platform::Message& message, intptr_t* result)>;

  CWindow() = default;
  virtual ~CWindow();
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;

  // Creates the window; left/top of platform::CW_CENTRED centre it; a client
  // size of 0 makes the window cover the desktop. True when it cannot be
  // made (larger than the desktop, or the system refused).
  [[nodiscard]] virtual bool create(int left, int top, int clientWidth, int clientHeight, const std::string& className,
                      const std::string& title, uint32_t style, int showCommand, CWindow* parent);
  virtual void setPlacement(int left, int top, int clientWidth, int clientHeight, uint32_t style);
  virtual void destroy();

  virtual int getLeft() const { return left_; }
  virtual int getTop() const { return top_; }
  int getClientWidth() const { return clientWidth_; }
  int getClientHeight() const { return clientHeight_; }
  float getAspectRatio() const { return aspect_; }
  const std::string& getClassName() const { return className_; }
  uint32_t getStyle() const { return style_; }
  int getShowCommand() const { return showCommand_; }
  CWindow* getParent() const { return parent_; }
  int getDesktopWidth() const { return desktopWidth_; }
  int getDesktopHeight() const { return desktopHeight_; }
  platform::CPlatformWindow* getHandle() const { return handle_.get(); }

  void addMessageHook(const void* owner, THook hook) { hooks_[owner] = std::move(hook); }
  void removeMessageHook(const void* owner) { hooks_.erase(owner); }

  // Answers false when it handled the message (result set), true to let it
  // go on.
  virtual bool onMessage(const platform::Message& message, intptr_t* result);

  // The window procedure: onMessage, then the hooks in order, until one
  // handles the message. Returns the result.
  intptr_t dispatch(const platform::Message& message);

  // The first window created without a parent that still exists; dialogs
  // and text fields take it as their owner.
  static CWindow* firstTopLevel();

 protected:
  int left_ = 0, top_ = 0;
  int clientWidth_ = 0, clientHeight_ = 0;
  float aspect_ = 0.0f;
  std::string className_;
  uint32_t style_ = 0;
  int showCommand_ = 0;
  CWindow* parent_ = nullptr;
  int desktopWidth_ = 0, desktopHeight_ = 0;
  int frameWidth_ = 0, frameHeight_ = 0;
  std::unique_ptr<platform::CPlatformWindow> handle_;
  std::map<const void*, THook> hooks_;
};
