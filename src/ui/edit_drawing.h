#pragma once
// Draws a one-line edit field into a panel: its box, the text with the
// selection marked, the composition underlined at the caret, and the
// caret. The part of the text shown is the one that keeps the caret in
// the box.

#include <cstdint>

class CLineEdit;
class CUiPanel;

struct CEditLook {
  int x = 0, y = 0, width = 0, height = 0;
  int size = 20;  // font size
  bool focused = true;
  // Shown in grey while the text and the composition are empty.
  const char* hint = nullptr;
};

// The caret's x in the panel, for the input method's candidate window.
int drawLineEdit(CUiPanel& panel, const CLineEdit& edit, const CEditLook& look);
