#pragma once
// Where a file name is separated into folders. File names are held in the
// encoding of names (platform::textEncoding), where a '\' may be the trail
// byte of a double-byte character; such a byte is not a separator.

#include <cstddef>
#include <string_view>
#include <vector>

// Byte positions of the separator characters of `name`, in order.
std::vector<std::size_t> separatorPositions(std::string_view name, char separator = '\\');
