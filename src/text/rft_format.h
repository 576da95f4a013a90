#pragma once
// The pre-rendered font file (.rft): "rft0".."rft3", an index of (offset,
// length) pairs, one for every code of the version's code ranges, then the
// records, each an image file of one glyph. In "rft3" the record of code 0
// is an ini text whose section FONT says CHARSET (UTF-8 files index
// Unicode, the others Shift_JIS) and the line metrics. Little endian.

#include <cstdint>
#include <span>
#include <string_view>

struct CRftRange {
  std::uint32_t first, last;  // inclusive
};

inline constexpr std::size_t kRftMagicSize = 4;
inline constexpr std::size_t kRftEntrySize = 8;

// The version of a file starting with `magic`, -1 when it is none.
int rftVersion(std::string_view magic);
// The code ranges of a version; `utf8` chooses between the two ranges of
// version 3.
std::span<const CRftRange> rftRanges(int version, bool utf8);
// The number of index entries.
std::uint32_t rftEntryCount(int version, bool utf8);
// The index entry of a code, or -1 when the code lies outside every range.
std::int64_t rftEntryIndex(int version, bool utf8, std::uint32_t code);
// The file offset of an index entry.
inline std::uint64_t rftEntryOffset(std::uint32_t entry) { return kRftMagicSize + kRftEntrySize * std::uint64_t{entry}; }
