#include "ui/line_edit_keys.h"

#include "platform/input.h"
#include "platform/text_input.h"
#include "ui/line_edit.h"

namespace {

EditAnswer changed(bool did) { return did ? EditAnswer::Changed : EditAnswer::Taken; }

EditAnswer key(CLineEdit& edit, int virtualKey) {
  using namespace platform;
  const bool shift = isKeyDown(VK_SHIFT);
  if (isKeyDown(VK_CONTROL)) {
    switch (virtualKey) {
      case 'A':
        edit.selectAll();
        return EditAnswer::Moved;
      case 'C':
        if (edit.hasSelection()) setClipboardText(edit.selectedText());
        return EditAnswer::Taken;
      case 'X':
        if (!edit.hasSelection()) return EditAnswer::Taken;
        setClipboardText(edit.selectedText());
        return changed(edit.eraseSelection());
      case 'V': {
        // The first line of what the clipboard holds.
        std::string text = clipboardText();
        if (const size_t end = text.find_first_of("\r\n"); end != std::string::npos) text.erase(end);
        return changed(!text.empty() && edit.insert(text));
      }
      default:
        break;
    }
  }
  switch (virtualKey) {
    case VK_LEFT:
      edit.moveLeft(shift);
      return EditAnswer::Moved;
    case VK_RIGHT:
      edit.moveRight(shift);
      return EditAnswer::Moved;
    case VK_HOME:
      edit.moveHome(shift);
      return EditAnswer::Moved;
    case VK_END:
      edit.moveEnd(shift);
      return EditAnswer::Moved;
    case VK_DELETE:
      return changed(edit.eraseNext());
    default:
      return EditAnswer::Ignored;
  }
}

}  // namespace

EditAnswer editByMessage(CLineEdit& edit, const platform::Message& message) {
  using namespace platform;
  switch (message.message) {
    case WM_KEYDOWN:
      return key(edit, static_cast<int>(message.wParam));
    case WM_CHAR: {
      const std::string character = charParamText(message.wParam);
      if (character.empty()) return EditAnswer::Taken;
      if (message.wParam == static_cast<uintptr_t>(VK_BACK)) return changed(edit.erasePrevious());
      // Control codes (Enter, Tab, Escape among them) type nothing.
      if (message.wParam < 0x20 || message.wParam == 0x7F) return EditAnswer::Ignored;
      return changed(edit.insert(character));
    }
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
      edit.setComposition(compositionText());
      return EditAnswer::Moved;
    case WM_IME_ENDCOMPOSITION:
      edit.setComposition("");
      return EditAnswer::Moved;
    default:
      return EditAnswer::Ignored;
  }
}
