/*
 * Converts script values between text and 32-bit integers, and only when the other form is asked
 * for. isString_ says which member holds the true value; the other is a cache, valid while
 * converted_ is set, and both setters clear that flag.
 */
#include "script/variant.h"

#include <cstdint>

namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// 99 for any other character lies above both bases, so one test against the base ends the number.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

bool hasHexPrefix(std::string_view text) { return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'); }

}  // namespace

std::int32_t textToInteger(std::string_view text) {
  const int base = hasHexPrefix(text) ? 16 : 10;
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The prefix (always at the start); "0x" with no digit after it reads as
  // the 0 alone.
  if (base == 16 && text.size() > 2 && digitValue(text[2]) < 16) i = 2;
  std::uint64_t value = 0;
  bool overflow = false;
  for (; i < text.size(); ++i) {
    const int digit = digitValue(text[i]);
    if (digit >= base) break;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Capped at once, so 64 bits suffice however long the text is. overflow remembers it, and the
    // result is then -1 even after a '-'.
    if (value > UINT32_MAX) {
      overflow = true;
      value = UINT32_MAX;
    }
  }
  // "-5" becomes 0 - 5 = 4294967291 in 32 unsigned bits, which reads as -5 when signed.
  std::uint32_t result = static_cast<std::uint32_t>(value);
  if (overflow)
    result = UINT32_MAX;
  else if (negative)
    result = 0u - result;
  return static_cast<std::int32_t>(result);
}

bool isNumericText(std::string_view text) {
  if (text.empty()) return false;
  if (hasHexPrefix(text)) {
    for (std::size_t i = 2; i < text.size(); ++i)
      if (digitValue(text[i]) >= 16) return false;
    return true;
  }
  std::size_t i = text[0] == '-' ? 1 : 0;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The reference is to text_ itself, so a later set changes what the caller sees.
const std::string& CVariant::getString() const {
  if (!isString_ && !converted_) {
    text_ = std::to_string(number_);
    converted_ = true;
  }
  return text_;
}

std::int32_t CVariant::getInt() const {
  if (isString_ && !converted_) {
    number_ = textToInteger(text_);
    converted_ = true;
  }
  return number_;
}

void CVariant::setString(std::string text) {
  text_ = std::move(text);
  isString_ = true;
  converted_ = false;
}

void CVariant::setInt(std::int32_t number) {
  number_ = number;
  isString_ = false;
  converted_ = false;
}

bool CVariant::isNumeric() const { return !isString_ || isNumericText(text_); }
