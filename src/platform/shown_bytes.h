#pragma once
// Bytes from files, archives and command lines as they may be shown on a
// terminal: valid UTF-8 text stays as it is; control characters and
// bytes that are not UTF-8 are written as \xNN, and text longer than `limit`
// bytes is cut, ending in "...".

#include <cstddef>
#include <string>
#include <string_view>

std::string shownBytes(std::string_view bytes, std::size_t limit = 200);
