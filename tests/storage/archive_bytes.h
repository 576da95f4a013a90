#pragma once
// Pack archives built byte by byte for tests, independently of any writer,
// so that the reader is checked against the format itself.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/pack_key.h"

namespace archive_bytes {

inline std::string word(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

inline std::string text(const std::string& value) { return word(static_cast<std::uint32_t>(value.size())) + value; }

struct CRecord {
  std::string name;
  std::uint32_t offset;
  std::uint32_t size;
};

// "pf0", the count, then 268-byte records; `count` overrides the count.
inline std::string pf0Index(const std::vector<CRecord>& records, std::int64_t count = -1) {
  std::string bytes = "pf0" + word(count < 0 ? static_cast<std::uint32_t>(records.size())
                                             : static_cast<std::uint32_t>(count));
  for (const CRecord& record : records) {
    std::string name = record.name;
    name.resize(260, '\0');
    bytes += name + word(record.offset) + word(record.size);
  }
  return bytes;
}

// The index map of a "pf1" to "pf3" archive: an empty tag table, then the
// map; `count` overrides the map's count.
// pf2/pf3 headers store `storedArchive` (readers replace it).
inline std::string indexMap(int version, const std::vector<CRecord>& records, std::int64_t count = -1,
                            const std::string& storedArchive = "ignored.pfs") {
  std::string bytes = word(0) + word(count < 0 ? static_cast<std::uint32_t>(records.size())
                                               : static_cast<std::uint32_t>(count));
  for (const CRecord& record : records) {
    bytes += text(record.name);
    if (version == 1) {
      bytes += word(record.offset) + word(record.size);
    } else {
      const std::string header = word(0) + text(storedArchive) + word(record.offset) + word(record.size);
      bytes += word(static_cast<std::uint32_t>(header.size())) + header;
    }
  }
  return bytes;
}

// "pfN", the index size, then the index (scrambled with `key` for pf3).
inline std::string taggedIndex(int version, const std::string& index, const TPackIndexKey& key) {
  std::string scrambled = index;
  if (version == 3)
    for (std::size_t i = 0; i < scrambled.size(); ++i) scrambled[i] = static_cast<char>(scrambled[i] ^ key[i % 20]);
  return "pf" + std::to_string(version) + word(static_cast<std::uint32_t>(index.size())) + scrambled;
}

struct CEntry {
  std::string name;
  std::string data;
};

// A whole archive whose data follows the index, for an archive that starts
// at file position `start` (pf0 offsets are relative to it, the others are
// file positions).
inline std::string archive(int version, const std::vector<CEntry>& entries, std::uint32_t start = 0,
                           const TPackIndexKey& key = defaultPackIndexKey(),
                           const std::string& storedArchive = "ignored.pfs") {
  std::vector<CRecord> records;
  for (const CEntry& entry : entries) records.push_back({entry.name, 0, static_cast<std::uint32_t>(entry.data.size())});
  auto layout = [&](std::uint32_t dataStart) {
    std::uint32_t offset = dataStart;
    for (CRecord& record : records) {
      record.offset = offset;
      offset += record.size;
    }
  };
  auto header = [&]() {
    return version == 0 ? pf0Index(records) : taggedIndex(version, indexMap(version, records, -1, storedArchive), key);
  };
  const std::uint32_t headerSize = static_cast<std::uint32_t>(header().size());
  layout(version == 0 ? headerSize : start + headerSize);
  std::string bytes = header();
  for (const CEntry& entry : entries) bytes += entry.data;
  return bytes;
}

}  // namespace archive_bytes
