#include "ui/line_edit.h"

#include <algorithm>

#include "storage/encoding.h"

CLineEdit::CLineEdit(int encoding, std::size_t limit)
    : encoding_(encoding), limit_(limit == 0 || limit > kMostBytes ? kMostBytes : limit) {}

std::size_t CLineEdit::nextStart(std::size_t offset) const {
  if (offset >= text_.size()) return text_.size();
  return std::min(text_.size(), offset + std::max<std::size_t>(1, characterLength(text_, offset, encoding_)));
}

std::size_t CLineEdit::previousStart(std::size_t offset) const {
  // Trail bytes can look like lead bytes: walk from the start.
  std::size_t at = 0, previous = 0;
  while (at < offset) {
    previous = at;
    at = nextStart(at);
  }
  return previous;
}

std::size_t CLineEdit::fitting(const std::string& characters, std::size_t room) const {
  std::size_t end = 0;
  while (end < characters.size()) {
    const std::size_t next = end + std::max<std::size_t>(1, characterLength(characters, end, encoding_));
    if (next > room || next > characters.size()) break;
    end = next;
  }
  return end;
}

void CLineEdit::setText(const std::string& text) {
  text_ = text.substr(0, fitting(text, limit_));
  caret_ = anchor_ = text_.size();
}

bool CLineEdit::insert(const std::string& characters) {
  const std::size_t start = selectionStart(), end = selectionEnd();
  const std::size_t kept = text_.size() - (end - start);
  const std::size_t room = limit_ > kept ? limit_ - kept : 0;
  const std::size_t taken = fitting(characters, room);
  if (taken == 0) return false;
  text_.replace(start, end - start, characters, 0, taken);
  caret_ = anchor_ = start + taken;
  return true;
}

bool CLineEdit::eraseSelection() {
  if (!hasSelection()) return false;
  const std::size_t start = selectionStart();
  text_.erase(start, selectionEnd() - start);
  caret_ = anchor_ = start;
  return true;
}

bool CLineEdit::erasePrevious() {
  if (eraseSelection()) return true;
  if (caret_ == 0) return false;
  const std::size_t start = previousStart(caret_);
  text_.erase(start, caret_ - start);
  caret_ = anchor_ = start;
  return true;
}

bool CLineEdit::eraseNext() {
  if (eraseSelection()) return true;
  if (caret_ >= text_.size()) return false;
  text_.erase(caret_, nextStart(caret_) - caret_);
  return true;
}

void CLineEdit::moveLeft(bool extend) {
  caret_ = !extend && hasSelection() ? selectionStart() : previousStart(caret_);
  if (!extend) anchor_ = caret_;
}

void CLineEdit::moveRight(bool extend) {
  caret_ = !extend && hasSelection() ? selectionEnd() : nextStart(caret_);
  if (!extend) anchor_ = caret_;
}

void CLineEdit::moveHome(bool extend) {
  caret_ = 0;
  if (!extend) anchor_ = caret_;
}

void CLineEdit::moveEnd(bool extend) {
  caret_ = text_.size();
  if (!extend) anchor_ = caret_;
}

void CLineEdit::selectAll() {
  anchor_ = 0;
  caret_ = text_.size();
}

std::string CLineEdit::selectedText() const {
  return text_.substr(selectionStart(), selectionEnd() - selectionStart());
}
