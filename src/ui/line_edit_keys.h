#pragma once
// How an edit field of the engine's own takes the window messages meant
// for it: typed characters, Backspace, Delete, the caret keys (with Shift
// to select), Control+A, C, X and V, and the input method's composition.
// Enter, Escape, Tab and system keys are the field owner's to handle.

#include "platform/messages.h"

class CLineEdit;

enum class EditAnswer {
  Ignored,  // not an editing message
  Taken,    // an editing message that changed nothing
  Changed,  // the text changed
  Moved,    // only the caret, the selection or the composition changed
};

EditAnswer editByMessage(CLineEdit& edit, const platform::Message& message);
