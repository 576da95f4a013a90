#pragma once
// Arithmetic on values a script may set anywhere in the int range
// (positions, sizes, spacings, gains): a result beyond the range stays at
// its limit instead of wrapping. Every result inside the range is exact.

#include <algorithm>
#include <cstdint>
#include <limits>

inline int saturatedInt(std::int64_t value) {
  return static_cast<int>(
      std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A whole number held in a double (a floor, a truncation) to int.
inline int saturatedInt(double value) {
  if (value != value) return 0;
  return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}
