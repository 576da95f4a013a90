#pragma once
// A script value: text or a signed 32-bit integer, stored in the form it
// was last set in; the other form is computed on first request and kept
// until the value changes.

#include <cstdint>
#include <string>
#include <string_view>

class CVariant {
 public:
  CVariant() = default;
  virtual ~CVariant() = default;
  CVariant(const CVariant&) = default;
  CVariant& operator=(const CVariant&) = default;
  CVariant(CVariant&&) = default;
  CVariant& operator=(CVariant&&) = default;

  // Integers in plain decimal ("-5", "0").
  virtual const std::string& getString() const;
  // Text read as textToInteger does.
  virtual std::int32_t getInt() const;
  virtual void setString(std::string text);
  virtual void setInt(std::int32_t number);
  // Whether the value was last stored as text.
  virtual bool isString() const { return isString_; }
  // An integer; or a text that is "0x"/"0X" followed only by hexadecimal
  // digits, or an optional '-' followed only by decimal digits ("0x" and
  // "-" count). The empty text and texts with blanks do not.
  virtual bool isNumeric() const;
  virtual bool equalsInt(std::int32_t number) const { return isNumeric() && getInt() == number; }

 private:
  bool isString_ = true;
  mutable bool converted_ = false;
  mutable std::string text_;
  mutable std::int32_t number_ = 0;
};

// Text as a number, the way values convert: leading blanks skipped, one
// optional sign (a '-' negates modulo 2^32), base 16 when the text begins
// with "0x" or "0X" (nothing before it), else base 10, up to the first
// character that does not fit; beyond 2^32 - 1 gives 2^32 - 1. The 32 bits
// are read as signed, so "3000000000" gives 3000000000 - 2^32 and a text
// beyond the range gives -1.
std::int32_t textToInteger(std::string_view text);

// Whether `text` reads as a number in the sense of CVariant::isNumeric.
bool isNumericText(std::string_view text);
