#pragma once
// Reading parameter texts. Splitting at a separator keeps every field
// (empty ones too): "a,,b" gives "a", "", "b"; the empty text gives one
// empty field. No escapes and no multi-byte awareness: for lists of
// numbers and names.

#include <cstdint>
#include <string_view>
#include <vector>

std::vector<std::string_view> splitFields(std::string_view text, char separator = ',');

// atoi's reading of a decimal number: optional leading white space and
// sign, then digits; no digits give 0. Values beyond 32 bits saturate.
// Script arguments and ini values are read so.
int32_t leadingInteger(std::string_view text);
