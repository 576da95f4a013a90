#pragma once
// Percent-encoding of bytes for a URL: letters, digits and "-._~" stay,
// every other byte becomes "%" and two upper-case hex digits.

#include <string>
#include <string_view>

std::string urlEncoded(std::string_view bytes);
