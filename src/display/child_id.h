#pragma once
// The order of child layers within a container. An id is numeric when
// every character is a decimal digit, the first also allowed to be '-'
// (the empty id counts as numeric). Numeric ids compare by value, so 2
// comes before 10 and "01" names the same child as "1"; other ids compare
// as byte strings; a numeric id comes before a non-numeric one.

#include <string>
#include <string_view>

bool isNumericChildId(std::string_view id);

struct CChildIdLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
