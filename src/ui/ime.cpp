#include "ui/ime.h"

#include "platform/input.h"
#include "platform/text_input.h"
#include "text/text_layer.h"

bool CIme::start(const std::shared_ptr<CTextLayer>& target, const std::string& text) {
  reset();
  if (!target) return true;
  target_ = target;
  edit_.setText(text);
  closed_ = false;
  // Printed at the next frame's refresh, with whatever else the frame's
  // messages changed.
  dirty_ = true;
  return false;
}

void CIme::reset() {
  closed_ = true;
  dirty_ = false;
  edit_.setText("");
  composition_.clear();
  candidates_.clear();
  target_.reset();
}

bool CIme::handle(const platform::Message& message) {
  using namespace platform;
  if (closed_ || target_.expired()) return false;
  switch (message.message) {
    case WM_IME_NOTIFY:
      if (message.wParam == IMN_OPENCANDIDATE) {
        candidates_ = candidateList();
        const int selected = selectedCandidate();
        if (selected >= 0 && selected < static_cast<int>(candidates_.size())) composition_ = candidates_[selected];
      } else if (message.wParam == IMN_CLOSECANDIDATE) {
        candidates_.clear();
      }
      dirty_ = true;
      return true;
    case WM_IME_COMPOSITION:
      composition_ = compositionText();
      dirty_ = true;
      return true;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
      composition_.clear();
      candidates_.clear();
      dirty_ = true;
      return true;
    case WM_CHAR: {
      const uintptr_t code = message.wParam;
      if (code == static_cast<uintptr_t>(VK_BACK)) {
        edit_.erasePrevious();
        dirty_ = true;
      } else if (code == static_cast<uintptr_t>(VK_RETURN)) {
        // The last state is printed and told before the input ends.
        dirty_ = true;
        refresh();
        closed_ = true;
        if (enter_) enter_();
      } else if (code >= 0x20) {
        // Typed past what a field holds: refused.
        if (edit_.insert(charParamText(code))) dirty_ = true;
      }
      return true;
    }
    default:
      return false;
  }
}

void CIme::refresh() {
  if (closed_ || !dirty_) return;
  if (target_.expired()) return;
  dirty_ = false;
  if (change_) change_(edit_.text());
  print();
}

void CIme::print() {
  const std::shared_ptr<CTextLayer> layer = target_.lock();
  if (!layer) return;
  layer->clearPage();
  layer->print(edit_.text());
  if (!composition_.empty()) {
    CTextLayer::CProperty style = layer->style();
    const CTextLayer::CProperty kept = style;
    style.style |= CTextLayer::CProperty::kUnderline;
    layer->setStyle(style);
    layer->print(composition_);
    layer->setStyle(kept);
  }
  if (candidates_.empty()) {
    layer->print("_");
  } else {
    layer->newLine();
    for (const std::string& candidate : candidates_) {
      layer->print(candidate == composition_ ? "[" + candidate + "] " : candidate + " ");
    }
  }
  layer->startAppearance(nullptr, false);
}
