#pragma once
// CTextField: the single-line edit field of the ime command's field form,
// drawn by the engine over the game at a rectangle of the scene: the text
// with the caret and the selection, the input method's composition in
// place (its candidate window is the system's, which its owner places at
// the field), and
// the clipboard keys. Enter ends the input once the field has been shown
// for a second, so a press meant for the text before it cannot. Main
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/messages.h"
#include "ui/line_edit.h"

class CUiPanel;

class CTextField {
 public:
  using TChange = std::function<void(const std::string& text)>;
  using TEnter = std::function<void()>;
  static constexpr uint32_t kEnterGuardMs = 1000;

  CTextField(std::shared_ptr<CUiPanel> panel, int encoding);

  // At (x, y) in scene pixels, width x height, holding the initial text.
  // A second call moves the field. True when the field has no size to
  // show.
  [[nodiscard]] bool create(int x, int y, int width, int height, const std::string& text, uint32_t now);
  int getX() const { return x_; }
  int getY() const { return y_; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  std::string getText() const { return edit_.text(); }
  const CLineEdit& edit() const { return edit_; }
  void setChangeCallback(TChange change) { change_ = std::move(change); }
  void setEnterCallback(TEnter enter) { enter_ = std::move(enter); }
  // A window message; true when the field took it.
  bool handle(const platform::Message& message, uint32_t now);
  // Redraws the panel and tells the change callback when the text changed
  // since the last refresh.
  void refresh();
  // The field takes no more input (the input ended).
  void close();
  bool closed() const { return closed_; }
  const std::shared_ptr<CUiPanel>& panel() const { return panel_; }

 private:
  void draw();

  std::shared_ptr<CUiPanel> panel_;
  CLineEdit edit_;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  uint32_t createdAt_ = 0;
  bool created_ = false;
  bool closed_ = false;
  bool dirty_ = false;
  bool changed_ = false;
  TChange change_;
  TEnter enter_;
};
