#pragma once
// Splitting a parameter text at a separator, every field kept (empty ones
// too): "a,,b" gives "a", "", "b"; the empty text gives one empty field.
// No escapes and no multi-byte awareness: for lists of numbers and names.

#include <string_view>
#include <vector>

std::vector<std::string_view> splitFields(std::string_view text, char separator = ',');
