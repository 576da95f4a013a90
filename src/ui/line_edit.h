#pragma once
// CLineEdit: the text of a one-line edit field in the game's encoding,
// with the caret, a selection and the input method's composition. The
// caret and the selection's anchor are byte offsets at character starts;
// characters step by the encoding's lead-byte rule. Main thread only.

#include <cstddef>
#include <string>

class CLineEdit {
 public:
  // limit: the most bytes the text may hold (0: kMostBytes).
  CLineEdit(int encoding, std::size_t limit);

  // What any field holds at most: the text a script variable receives.
  static constexpr std::size_t kMostBytes = 1023;

  const std::string& text() const { return text_; }
  std::size_t caret() const { return caret_; }
  bool hasSelection() const { return anchor_ != caret_; }
  std::size_t selectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  std::size_t selectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  const std::string& composition() const { return composition_; }
  std::size_t limit() const { return limit_; }
  int encoding() const { return encoding_; }

  // Replaces the text; the caret goes to its end. Cut to the limit at a
  // character boundary.
  void setText(const std::string& text);
  // Types characters over the selection. Characters that would take the
  // text past its limit are refused whole; false when nothing was typed.
  bool insert(const std::string& characters);
  // Backspace and Delete: the selection, or the character before or after
  // the caret.
  bool erasePrevious();
  bool eraseNext();
  // Caret moves; extending keeps the anchor, so the selection grows.
  void moveLeft(bool extend);
  void moveRight(bool extend);
  void moveHome(bool extend);
  void moveEnd(bool extend);
  void selectAll();
  std::string selectedText() const;
  // Removes the selected text; false without a selection.
  bool eraseSelection();
  void setComposition(const std::string& composition) { composition_ = composition; }

 private:
  std::size_t previousStart(std::size_t offset) const;
  std::size_t nextStart(std::size_t offset) const;
  // The most whole characters of `characters` that `room` bytes hold.
  std::size_t fitting(const std::string& characters, std::size_t room) const;

  int encoding_;
  std::size_t limit_;
  std::string text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  std::string composition_;
};
