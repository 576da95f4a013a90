#include "ui/text_field.h"

#include <algorithm>

#include "platform/input.h"
#include "ui/edit_drawing.h"
#include "ui/line_edit_keys.h"
#include "ui/ui_panel.h"

CTextField::CTextField(std::shared_ptr<CUiPanel> panel, int encoding) : panel_(std::move(panel)), edit_(encoding, 0) {}

bool CTextField::create(int x, int y, int width, int height, const std::string& text, uint32_t now) {
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  if (!created_) {
    created_ = true;
    createdAt_ = now;
    edit_.setText(text);
  }
  dirty_ = true;
  if (width <= 0 || height <= 0) return true;
  refresh();
  return false;
}

void CTextField::close() { closed_ = true; }

bool CTextField::handle(const platform::Message& message, uint32_t now) {
  using namespace platform;
  if (closed_ || !created_) return false;
  if (message.message == WM_CHAR && message.wParam == static_cast<uintptr_t>(VK_RETURN)) {
    // Swallowed whether or not it ends the input.
    if (now - createdAt_ > kEnterGuardMs && enter_) {
      if (change_) change_(edit_.text());
      changed_ = false;
      enter_();
    }
    return true;
  }
  if (message.message == WM_KEYDOWN && message.wParam == static_cast<uintptr_t>(VK_RETURN)) return true;
  const EditAnswer answer = editByMessage(edit_, message);
  if (answer == EditAnswer::Changed) changed_ = true;
  if (answer == EditAnswer::Changed || answer == EditAnswer::Moved) dirty_ = true;
  return answer != EditAnswer::Ignored;
}

void CTextField::refresh() {
  if (closed_) return;
  if (changed_) {
    changed_ = false;
    if (change_) change_(edit_.text());
  }
  if (!dirty_) return;
  dirty_ = false;
  draw();
}

void CTextField::draw() {
  CUiPanel& panel = *panel_;
  panel.clear();
  panel.setX(x_);
  panel.setY(y_);
  if (width_ <= 0 || height_ <= 0) return;
  CEditLook look;
  look.width = width_;
  look.height = height_;
  // The font fills the field's height, inside its frame.
  look.size = std::clamp(height_ - 6, 1, 255);
  drawLineEdit(panel, edit_, look);
}
