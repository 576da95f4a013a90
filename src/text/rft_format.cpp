/*
 * Maps character codes to positions in a font file's index. Each version has its list of inclusive
 * code ranges, whose entries follow one another without gaps. An unknown version has no ranges,
 * giving a count of 0 and an index of -1.
 */
#include "text/rft_format.h"

namespace {

constexpr CRftRange kVersion0[] = {{0x21, 0x7E}, {0xA1, 0xDF}, {0x8141, 0x9FFC}, {0xE040, 0xEAA4}, {0xF040, 0xF9FC}};
constexpr CRftRange kVersion1[] = {{0x21, 0x7E}, {0xA1, 0xDF}, {0x8140, 0x9FFC}, {0xE040, 0xEAA4}, {0xF040, 0xF9FC}};
// The leading range reserves entry 0 for the header, so 0x21 is entry 1 here but entry 0 in the
// earlier versions.
constexpr CRftRange kVersion3[] = {{0x0, 0x0},       {0x21, 0x7E},     {0xA1, 0xDF},
                                   {0x8140, 0x9FFC}, {0xE040, 0xEAA4}, {0xF040, 0xF9FC}};
constexpr CRftRange kVersion3Utf8[] = {{0x0, 0x0}, {0x21, 0x7E}, {0x80, 0xD7FF}, {0xE000, 0xFFFF}};

}  // namespace

int rftVersion(std::string_view magic) {
  if (magic.size() < kRftMagicSize || magic.substr(0, 3) != "rft") return -1;
  const char digit = magic[3];
  return digit >= '0' && digit <= '3' ? digit - '0' : -1;
}

std::span<const CRftRange> rftRanges(int version, bool utf8) {
  switch (version) {
    case 0: return kVersion0;
    case 1:
    case 2: return kVersion1;
    case 3: return utf8 ? std::span<const CRftRange>(kVersion3Utf8) : std::span<const CRftRange>(kVersion3);
    default: return {};
  }
}

std::uint32_t rftEntryCount(int version, bool utf8) {
  std::uint32_t count = 0;
  for (const CRftRange& range : rftRanges(version, utf8)) count += range.last - range.first + 1;
  return count;
}

std::int64_t rftEntryIndex(int version, bool utf8, std::uint32_t code) {
  std::int64_t before = 0;
  for (const CRftRange& range : rftRanges(version, utf8)) {
    // In version 1, 0xA1 gives 94 because the range before it holds 94 codes, and 0x8140 gives 94
    // + 63 = 157.
    if (code >= range.first && code <= range.last) return before + (code - range.first);
    before += range.last - range.first + 1;
  }
  return -1;
}
