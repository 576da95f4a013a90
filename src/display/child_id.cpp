#include "display/child_id.h"

#include "storage/text_fields.h"

bool isNumericChildId(std::string_view id) {
  for (size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '-' && i == 0) continue;
    return false;
  }
  return true;
}

bool CChildIdLess::operator()(const std::string& a, const std::string& b) const {
  const bool numericA = isNumericChildId(a);
  const bool numericB = isNumericChildId(b);
  if (numericA && numericB) return leadingInteger(a) < leadingInteger(b);
  // Numbers first keeps the order strict and weak: comparing a number with a
  // word as bytes would let "2" < "10" < "1a" < "2" go round in a circle.
  if (numericA != numericB) return numericA;
  return a < b;
}
