/*
 * Shows one modal message or text-input box in the scene and reports its outcome through a
 * completion. open() measures the message, centres the box and draws it into the panel; handle()
 * then turns window messages into focus moves, edits or finish(). Changes of focus or text only
 * set dirty_, and the next refresh() rebuilds the whole panel. Drawing and hit testing share the
 * same layout and button positions, with the origin at the top left of the face, so the caption
 * lies at negative y.
 */
#include "ui/dialog.h"

#include <algorithm>

#include "platform/input.h"
#include "storage/encoding.h"
#include "ui/edit_drawing.h"
#include "ui/line_edit_keys.h"
#include "ui/ui_look.h"
#include "ui/ui_panel.h"

namespace {

// At 10 pixels a column plus 20 of margin, the narrowest box is 22 * 10 + 20 = 240 wide, unless
// the scene is narrower.
constexpr int kLeastColumns = 22;
constexpr int kFontSize = 20;
constexpr int kCaptionFontSize = 16;

// CR, LF and CR LF each end one line. The last line is kept even when empty, so an empty message
// gives one empty line and "a\n" gives "a" and "".
std::vector<std::string> splitLines(const std::string& message) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  lines.push_back(line);
  return lines;
}

// Columns of the box's font: a character of one byte takes one, a wider
// one (kana, kanji) two, as many as its Shift_JIS bytes.
int columnCount(const std::string& text, int encoding) {
  int count = 0;
  for (std::size_t at = 0; at < text.size();) {
    // At least one byte is taken each time, so a length of 0 cannot stall the loop.
    const std::size_t length = std::max<std::size_t>(1, characterLength(text, at, encoding));
    count += length > 1 ? 2 : 1;
    at += length;
  }
  return count;
}

// The right and bottom edges lie outside: left 10 with width 20 covers x from 10 to 29.
bool inside(int x, int y, int left, int top, int width, int height) {
  return x >= left && x < left + width && y >= top && y < top + height;
}

}  // namespace

CDialog::CLayout CDialog::layoutFor(const std::string& message, bool textInput, int encoding, int sceneWidth,
                                    int sceneHeight) {
  CLayout layout;
  layout.lines = splitLines(message);
  layout.columns = kLeastColumns;
  // An input's message is only a hint inside the field, so it does not widen the box; its line
  // count still adds to the height.
  if (!textInput) {
    for (const std::string& line : layout.lines) layout.columns = std::max(layout.columns, columnCount(line, encoding));
  }
  // Worked out in 64 bits so that a huge message cannot overflow before the scene size caps it.
  // Three lines of 30 columns give 320 by 120.
  const std::int64_t width = std::int64_t{layout.columns} * 10 + 20;
  const std::int64_t height = static_cast<std::int64_t>(layout.lines.size()) * 20 + 60;
  layout.width = static_cast<int>(std::min<std::int64_t>(width, std::max(sceneWidth, 1)));
  layout.height = static_cast<int>(std::min<std::int64_t>(height, std::max(sceneHeight - kCaptionHeight, 1)));
  return layout;
}

// The edit line made here is only a placeholder; open() replaces it with one that has the real
// encoding and limit.
CDialog::CDialog(std::shared_ptr<CUiPanel> panel, int sceneWidth, int sceneHeight)
    : panel_(std::move(panel)), sceneWidth_(sceneWidth), sceneHeight_(sceneHeight), edit_(0, 0) {}

// True means a box is already open: the new request is dropped and its completion never runs.
// False means this one was opened.
bool CDialog::open(const std::string& message, const std::string& title, bool twoButtons, bool textInput,
                   std::size_t limit, int encoding, TCompletion completion, uint32_t now) {
  if (open_) return true;
  open_ = true;
  message_ = message;
  title_ = title;
  twoButtons_ = twoButtons;
  textInput_ = textInput;
  completion_ = std::move(completion);
  layout_ = layoutFor(message, textInput, encoding, sceneWidth_, sceneHeight_);
  left_ = (sceneWidth_ - layout_.width) / 2;
  // Caption and face are centred together, then the caption's height is added because top_ is the
  // top of the face.
  top_ = (sceneHeight_ - layout_.height - kCaptionHeight) / 2 + kCaptionHeight;
  edit_ = CLineEdit(encoding, limit);
  focus_ = textInput ? FOCUS_TEXT : FOCUS_OK;
  openedAt_ = now;
  dirty_ = true;
  refresh();
  return false;
}

void CDialog::okButton(int& x, int& y) const {
  // A lone OK button is centred in the full width, one of two in the left half.
  const int half = twoButtons_ ? layout_.width / 2 : layout_.width;
  x = (half - kButtonWidth) / 2;
  y = layout_.height - 40;
}

void CDialog::cancelButton(int& x, int& y) const {
  const int half = layout_.width / 2;
  // The right part is width - half, so an odd width leaves its spare pixel here: 241 splits into
  // 120 and 121.
  x = half + (layout_.width - half - kButtonWidth) / 2;
  y = layout_.height - 40;
}

// Outcome 1 is OK and 0 is cancel; the completion gets the text in both cases. Within the guard
// time the call does nothing and the box stays open. The unsigned difference stays right when the
// clock wraps.
void CDialog::finish(int outcome, uint32_t now) {
  // The press that opened the box must not close it.
  if (now - openedAt_ < kGuardMs) return;
  std::string text;
  if (textInput_) {
    text = edit_.text();
  } else {
    // Line breaks come back as CR LF whatever the message used: "a\nb" returns as "a\r\nb".
    for (std::size_t i = 0; i < layout_.lines.size(); ++i) text += (i ? "\r\n" : "") + layout_.lines[i];
  }
  // Cleared before the completion runs, since open() refuses while it is set.
  open_ = false;
  panel_->clear();
  // The completion may open the next dialog.
  TCompletion completion = std::move(completion_);
  completion_ = nullptr;
  if (completion) completion(outcome, text);
}

void CDialog::nextFocus() {
  switch (focus_) {
    case FOCUS_TEXT:
      focus_ = FOCUS_OK;
      break;
    case FOCUS_OK:
      focus_ = twoButtons_ ? FOCUS_CANCEL : FOCUS_TEXT;
      break;
    case FOCUS_CANCEL:
      focus_ = FOCUS_TEXT;
      break;
  }
  // Without an input the read-only message holds the focus in its turn,
  // showing nothing of it.
  dirty_ = true;
}

// Takes a point relative to the face and returns true even for a miss, so clicks beside the box do
// not reach the game.
bool CDialog::click(int x, int y, uint32_t now) {
  int bx = 0, by = 0;
  okButton(bx, by);
  if (inside(x, y, bx, by, kButtonWidth, kButtonHeight)) {
    focus_ = FOCUS_OK;
    // Set before finish(), which may return early in the guard time; the moved focus must still be
    // drawn then.
    dirty_ = true;
    finish(1, now);
    return true;
  }
  if (twoButtons_) {
    cancelButton(bx, by);
    if (inside(x, y, bx, by, kButtonWidth, kButtonHeight)) {
      focus_ = FOCUS_CANCEL;
      dirty_ = true;
      finish(0, now);
      return true;
    }
  }
  if (textInput_ && inside(x, y, 10, 10, layout_.width - 20, layout_.height - 60)) {
    focus_ = FOCUS_TEXT;
    dirty_ = true;
  }
  return true;
}

// True means the message is used up. Return and Escape act whatever has the focus, while Space
// presses only a focused button and otherwise goes on to the edit line.
bool CDialog::handle(const platform::Message& message, uint32_t now, const CMatrix2D& toScene) {
  using namespace platform;
  if (!open_) return false;
  switch (message.message) {
    case WM_KEYDOWN:
      switch (message.wParam) {
        case VK_RETURN:
          finish(1, now);
          return true;
        case VK_ESCAPE:
          finish(0, now);
          return true;
        case VK_TAB:
          nextFocus();
          return true;
        case VK_SPACE:
          if (focus_ == FOCUS_OK)
            finish(1, now);
          else if (focus_ == FOCUS_CANCEL)
            finish(0, now);
          else
            break;
          return true;
        default:
          break;
      }
      break;
    case WM_LBUTTONDOWN: {
      float x = 0, y = 0;
      // The half pixel aims at the centre of the window pixel, so scaling to the scene does not
      // land on a pixel border.
      toScene.transformPoint(static_cast<float>(pointParamX(message.lParam)) + 0.5f,
                             static_cast<float>(pointParamY(message.lParam)) + 0.5f, x, y);
      return click(static_cast<int>(x) - left_, static_cast<int>(y) - top_, now);
    }
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_MOUSEMOVE:
      return true;
    case WM_SYSKEYDOWN:
      // Alt+F4 and Alt+Enter stay the window's.
      return false;
    default:
      break;
  }
  if (textInput_ && focus_ == FOCUS_TEXT) {
    const EditAnswer answer = editByMessage(edit_, message);
    if (answer == EditAnswer::Changed || answer == EditAnswer::Moved) dirty_ = true;
    if (answer != EditAnswer::Ignored) return true;
  }
  // Nothing else of the keyboard reaches the game while the box is open.
  return message.message == WM_KEYDOWN || message.message == WM_CHAR || message.message == WM_IME_COMPOSITION ||
         message.message == WM_IME_STARTCOMPOSITION || message.message == WM_IME_ENDCOMPOSITION ||
         message.message == WM_IME_NOTIFY;
}

void CDialog::refresh() {
  if (!open_ || !dirty_) return;
  dirty_ = false;
  draw();
}

void CDialog::draw() {
  CUiPanel& panel = *panel_;
  panel.clear();
  panel.setX(left_);
  panel.setY(top_);
  const int width = layout_.width, height = layout_.height;
  panel.addBox(-1, -kCaptionHeight - 1, width + 2, height + kCaptionHeight + 2, ui_look::kWindowFrame);
  panel.addBox(0, -kCaptionHeight, width, kCaptionHeight, ui_look::kCaption);
  panel.addBox(0, 0, width, height, ui_look::kFace);
  panel.addText(8, -kCaptionHeight, width - 16, kCaptionHeight, title_, kCaptionFontSize, ui_look::kCaptionText);
  if (textInput_) {
    CEditLook look;
    look.x = 10;
    look.y = 10;
    look.width = width - 20;
    look.height = height - 60;
    look.size = kFontSize;
    look.focused = focus_ == FOCUS_TEXT;
    // The message is the input's prompt, shown while it is empty.
    const std::string hint = layout_.lines.empty() ? std::string() : layout_.lines.front();
    look.hint = hint.c_str();
    drawLineEdit(panel, edit_, look);
  } else {
    for (std::size_t i = 0; i < layout_.lines.size(); ++i) {
      const int y = 10 + static_cast<int>(i) * 20;
      // An uncapped box fits its lines exactly: with three, height is 120 and the last ends at 70.
      // Lines are left out only when the scene capped the height, keeping the buttons clear.
      if (y + 20 > height - 50) break;
      panel.addText(10, y, width - 20, kFontSize, layout_.lines[i], kFontSize, ui_look::kText);
    }
  }
  auto button = [&](int x, int y, const char* label, bool focused) {
    panel.addBox(x, y, kButtonWidth, kButtonHeight, ui_look::kButton);
    panel.addFrame(x, y, kButtonWidth, kButtonHeight, focused ? 2 : 1,
                   focused ? ui_look::kFocus : ui_look::kButtonFrame);
    const int labelWidth = panel.measure(label, kFontSize);
    panel.addText(x + (kButtonWidth - labelWidth) / 2, y, kButtonWidth, kButtonHeight, label, kFontSize,
                  ui_look::kText);
  };
  int x = 0, y = 0;
  okButton(x, y);
  button(x, y, "OK", focus_ == FOCUS_OK);
  if (twoButtons_) {
    cancelButton(x, y);
    button(x, y, "Cancel", focus_ == FOCUS_CANCEL);
  }
}
