#pragma once
// The 20-byte key that scrambles "pf3" archive indexes: index byte i is
// XORed with key byte i mod 20. The engine and the packer must use the same
// key; both start from the default below and may override it for the whole
// process (main thread only).

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kPackIndexKeySize = 20;
using TPackIndexKey = std::array<std::uint8_t, kPackIndexKeySize>;

const TPackIndexKey& defaultPackIndexKey();
const TPackIndexKey& packIndexKey();
void setPackIndexKey(const TPackIndexKey& key);

// XORs `size` bytes of index data, the first of which is index byte 0.
void scramblePackIndex(std::uint8_t* data, std::size_t size, const TPackIndexKey& key);
