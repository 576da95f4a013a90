#pragma once
// The on-disk layout of pack archives (.pfs), shared by the engine's reader
// and the packer. All integers are 32-bit little-endian.
//
//   [executable prefix]  when the file starts with "MZ" the archive starts
//                        at the position stored at byte 28, or, when that is
//                        0, at the position stored in the last four bytes;
//                        when it starts with "\x7FELF" (a Linux program), at
//                        the position stored in the last four bytes
//   version mark         "pf0", "pf1", "pf2" or "pf3"
//   pf0                  entry count n, then n records: name (260 bytes,
//                        NUL-terminated), offset from the archive start, size
//   pf1, pf2, pf3        index size s, then s bytes of a tagged archive
//                        holding an untagged map from entry name to
//                        pf1: offset and size; pf2/pf3: a nested CHeader.
//                        pf3 index bytes are XORed with the index key.
//                        Offsets are positions in the file.
//   entry data           stored as is
//
// Entry names use '\' as separator and compare byte for byte. Patches of an
// archive A are A.000 to A.999, in the same format; higher numbers win.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view kPackExecutableMark = "MZ";
inline constexpr long kPackExecutableStartField = 28;
inline constexpr std::string_view kPackLinuxExecutableMark = "\x7F" "ELF";
inline constexpr std::size_t kPackVersionMarkSize = 3;
inline constexpr std::string_view kPackVersionMarks[] = {"pf0", "pf1", "pf2", "pf3"};
inline constexpr int kPackVersionCount = 4;
inline constexpr std::size_t kPf0NameSize = 260;
inline constexpr std::size_t kPf0RecordSize = kPf0NameSize + 8;
inline constexpr int kPackPatchCount = 1000;
inline constexpr std::string_view kPackArchiveExtension = ".pfs";
inline constexpr char kPackEntrySeparator = '\\';

// The name of patch `number` (0 to 999) of `archiveName`: "%s.%03d".
std::string patchArchiveName(const std::string& archiveName, int number);

// The version (0 to 3) of a three-byte version mark; -1 when it is none.
int packVersionFromMark(std::string_view mark);
