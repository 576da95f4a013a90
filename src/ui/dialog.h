#pragma once
// CDialog: the modal box of the dialog command, drawn by the engine over
// the game: a message with OK, or OK and Cancel, or a one-line text input,
// under a caption. It takes every key and click while it is open: Enter
// confirms, Escape cancels, Tab moves the focus (input, OK, Cancel), Space
// presses the focused button, a click presses the button under it. For
// half a second after it opens it ignores confirming and cancelling, so
// the press that opened it cannot close it. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/matrix_2d.h"
#include "platform/messages.h"
#include "ui/line_edit.h"

class CUiPanel;

class CDialog {
 public:
  // outcome 1 confirmed, 0 cancelled; text: the input's text, or the
  // message's lines joined by "\r\n" without an input.
  using TCompletion = std::function<void(int outcome, const std::string& text)>;

  // The box's parts in its own pixels (client area, the caption above it).
  struct CLayout {
    int width = 0, height = 0;  // client area
    int columns = 0;
    std::vector<std::string> lines;
  };
  static constexpr int kCaptionHeight = 24;
  static constexpr uint32_t kGuardMs = 500;
  static constexpr int kButtonWidth = 100;
  static constexpr int kButtonHeight = 30;

  // The client size for a message: 22 columns at least, without an input
  // as many as its longest line has (two for a wide character); 10 pixels
  // a column plus 20, 20 a line plus 60; reduced to fit sceneWidth x
  // sceneHeight with the caption.
  static CLayout layoutFor(const std::string& message, bool textInput, int encoding, int sceneWidth, int sceneHeight);

  // panel: what the box is drawn into (placed in scene pixels here).
  CDialog(std::shared_ptr<CUiPanel> panel, int sceneWidth, int sceneHeight);

  // limit: the most bytes the input takes (0: any a field takes); texts in
  // the game's encoding. True, doing nothing, when a dialog is open
  // already.
  [[nodiscard]] bool open(const std::string& message, const std::string& title, bool twoButtons, bool textInput,
                          std::size_t limit, int encoding, TCompletion completion, uint32_t now);
  bool isOpen() const { return open_; }
  // A window message while open; true when the dialog took it (every
  // input message). toScene maps client pixels to scene pixels.
  bool handle(const platform::Message& message, uint32_t now, const CMatrix2D& toScene);
  // Redraws the panel when something shown changed.
  void refresh();
  const std::shared_ptr<CUiPanel>& panel() const { return panel_; }
  const CLayout& layout() const { return layout_; }
  // Where the box's client area starts in the scene.
  int left() const { return left_; }
  int top() const { return top_; }
  const CLineEdit& edit() const { return edit_; }
  enum Focus { FOCUS_TEXT = 0, FOCUS_OK = 1, FOCUS_CANCEL = 2 };
  Focus focus() const { return focus_; }
  // The buttons' boxes in client pixels of the box.
  void okButton(int& x, int& y) const;
  void cancelButton(int& x, int& y) const;

 private:
  void finish(int outcome, uint32_t now);
  bool click(int x, int y, uint32_t now);
  void nextFocus();
  void draw();

  std::shared_ptr<CUiPanel> panel_;
  int sceneWidth_, sceneHeight_;
  bool open_ = false;
  bool dirty_ = false;
  bool twoButtons_ = false;
  bool textInput_ = false;
  std::string message_;
  std::string title_;
  CLayout layout_;
  int left_ = 0, top_ = 0;
  CLineEdit edit_;
  Focus focus_ = FOCUS_OK;
  uint32_t openedAt_ = 0;
  TCompletion completion_;
};
