#include "ui/edit_drawing.h"

#include <string>
#include <vector>

#include "storage/encoding.h"
#include "text/text_property.h"
#include "ui/line_edit.h"
#include "ui/ui_look.h"
#include "ui/ui_panel.h"

namespace {

constexpr int kPadding = 3;

struct CPiece {
  std::string text;
  bool selected = false;
  bool composing = false;
};

// The text as shown: the part before the caret, the composition, the rest,
// each cut where the selection starts or ends.
std::vector<CPiece> pieces(const CLineEdit& edit) {
  std::vector<CPiece> out;
  const std::string& text = edit.text();
  const std::size_t start = edit.selectionStart(), end = edit.selectionEnd(), caret = edit.caret();
  auto add = [&](std::size_t from, std::size_t to) {
    // Split at the selection's ends.
    const std::size_t cuts[] = {from, std::max(from, std::min(to, start)), std::max(from, std::min(to, end)), to};
    for (int i = 0; i < 3; ++i) {
      if (cuts[i + 1] > cuts[i]) out.push_back({text.substr(cuts[i], cuts[i + 1] - cuts[i]), i == 1, false});
    }
  };
  add(0, caret);
  if (!edit.composition().empty()) out.push_back({edit.composition(), false, true});
  add(caret, text.size());
  return out;
}

}  // namespace

int drawLineEdit(CUiPanel& panel, const CLineEdit& edit, const CEditLook& look) {
  panel.addBox(look.x, look.y, look.width, look.height, ui_look::kField);
  panel.addFrame(look.x, look.y, look.width, look.height, 1, look.focused ? ui_look::kFocus : ui_look::kFieldFrame);
  const int left = look.x + kPadding, room = look.width - 2 * kPadding;
  if (edit.text().empty() && edit.composition().empty() && look.hint) {
    panel.addText(left, look.y, room, look.height, look.hint, look.size, ui_look::kHint);
  }

  // Skip leading bytes until what comes before the caret (and the
  // composition) fits: the fewest whole characters, found by halving.
  std::string head = edit.text().substr(0, edit.caret()) + edit.composition();
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < edit.caret();) {
    starts.push_back(at);
    at += std::max<std::size_t>(1, characterLength(edit.text(), at, edit.encoding()));
  }
  std::size_t skip = 0;
  if (panel.measure(head, look.size) > room - 2) {
    std::size_t low = 0, high = starts.size();
    while (low < high) {
      const std::size_t middle = (low + high) / 2;
      if (panel.measure(head.substr(starts[middle]), look.size) > room - 2)
        low = middle + 1;
      else
        high = middle;
    }
    skip = low < starts.size() ? starts[low] : edit.caret();
  }

  int x = left;
  int caretX = left;
  std::size_t offset = 0;  // bytes of the text passed
  for (CPiece& piece : pieces(edit)) {
    if (!piece.composing) {
      const std::size_t length = piece.text.size();
      if (offset + length <= skip) {
        offset += length;
        continue;
      }
      if (offset < skip) piece.text.erase(0, skip - offset);
      offset += length;
    }
    if (x >= left + room) break;
    const int width = panel.measure(piece.text, look.size);
    if (piece.selected)
      panel.addBox(x, look.y + 2, std::min(width, left + room - x), look.height - 4, ui_look::kSelection);
    panel.addText(x, look.y, left + room - x, look.height, piece.text, look.size,
                  piece.selected ? ui_look::kSelectedText : ui_look::kText,
                  piece.composing ? CTextLayerProperty::kUnderline : 0);
    x += width;
    if (offset <= edit.caret() || piece.composing) caretX = x;
  }
  if (look.focused) panel.addBox(std::min(caretX, left + room - 1), look.y + 3, 1, look.height - 6, ui_look::kCaret);
  return caretX;
}
