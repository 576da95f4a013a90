// Reading archive indexes from disk into the process-wide pack index.

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <memory>
#include <utility>

#include "storage/memory.h"
#include "storage/pack_file.h"
#include "storage/pack_format.h"
#include "storage/pack_index.h"
#include "storage/pack_key.h"
#include "storage/tagged_archive.h"

namespace {

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// False when the four bytes are not there.
bool readWord(CFile& file, std::uint32_t& word) {
  std::uint8_t bytes[4];
  if (file.read(bytes, 4) != 4) return false;
  word = littleEndian32(bytes);
  return true;
}

// Where the archive starts in the file: behind a Windows program it is
// recorded at byte 28, or (when that is 0) in the last four bytes; behind a
// Linux program in the last four bytes. -1 when the file is too short to
// tell.
long archiveStart(CFile& file) {
  char head[4] = {};
  if (file.seek(0, CFile::kFromStart) != 0) return 0;
  const std::size_t got = file.read(head, sizeof head);
  const std::string_view start(head, got);
  std::uint32_t position = 0;
  if (start.substr(0, 2) == kPackExecutableMark) {
    if (file.seek(kPackExecutableStartField, CFile::kFromStart) != 0 || !readWord(file, position)) return -1;
  } else if (start != kPackLinuxExecutableMark) {
    return 0;
  }
  if (position == 0 && (file.seek(-4, CFile::kFromEnd) != 0 || !readWord(file, position))) return -1;
  return static_cast<long>(position);
}

// The record table of "pf0". A table cut short keeps the records read whole
// and still counts as read: the archive serves what it holds. True only when
// not even the count is there.
bool readPf0(CFile& file, long start, const std::string& archiveName, CPackIndex::TEntries& entries) {
  std::uint32_t count = 0;
  if (!readWord(file, count)) return true;
  std::uint8_t record[kPf0RecordSize];
  for (std::uint32_t i = 0; i < count; ++i) {
    if (file.read(record, kPf0RecordSize) != kPf0RecordSize) {
      CPackIndex::instance().noteShortTable(archiveName, count, i);
      break;
    }
    const char* name = reinterpret_cast<const char*>(record);
    const std::uint64_t offset = static_cast<std::uint64_t>(start) + littleEndian32(record + kPf0NameSize);
    const std::uint32_t size = littleEndian32(record + kPf0NameSize + 4);
    const std::size_t nameLength = static_cast<std::size_t>(std::find(name, name + kPf0NameSize, '\0') - name);
    entries.insert_or_assign(std::string(name, nameLength),
                             CPackFile::CHeader(archiveName, static_cast<std::uint32_t>(std::min<std::uint64_t>(offset, UINT32_MAX)), size));
  }
  return false;
}

// Whether a name holds a control character, which no file name has: the
// bytes of a damaged index read as a name.
bool holdsControlCharacter(const std::string& name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The tagged index of "pf1" to "pf3". True when its bytes are not all there,
// or are not all the map's.
bool readTaggedIndex(CFile& file, int version, const std::string& archiveName, CPackIndex::TEntries& entries) {
  std::uint32_t size = 0;
  if (!readWord(file, size)) return true;
  const long position = file.tell();
  const long fileSize = file.getSize();
  if (position < 0 || fileSize < position || size > static_cast<unsigned long>(fileSize - position)) return true;
  auto bytes = std::make_shared<CMemory>(size);
  if (file.read(bytes->data(), size) != size) return true;
  if (version == 3) scramblePackIndex(bytes->data(), size, packIndexKey());

  CTaggedArchive archive(true);
  archive.attach(std::move(bytes));
  if (version == 1) {
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> stored;
    archive.read(0, stored);
    for (const auto& [name, place] : stored)
      entries.insert_or_assign(name, CPackFile::CHeader(archiveName, place.first, place.second));
  } else {
    archive.read(0, entries);
    for (auto& [name, header] : entries) header.archiveName = archiveName;
  }
  // An index that ends before its map does, holds bytes after it or names
  // that no file has is damaged: nothing of it is trusted.
  const bool damaged = archive.missedReads() != 0 || archive.remaining() != 0 ||
                       std::any_of(entries.begin(), entries.end(),
                                   [](const auto& entry) { return holdsControlCharacter(entry.first); });
  if (damaged) {
    entries.clear();
    return true;
  }
  return false;
}

// Cuts every entry to the bytes the archive file really holds, so that no
// reader sizes a buffer from a damaged index; the sizes the index declared
// are kept in the pack index for the tools to report.
void fitEntries(CFile& file, const std::string& archiveName, CPackIndex::TEntries& entries) {
  const long length = file.getSize();
  const std::uint64_t end = length > 0 ? static_cast<std::uint64_t>(length) : 0;
  for (auto& [name, header] : entries) {
    const std::uint64_t offset = std::min<std::uint64_t>(header.offset, end);
    const std::uint64_t room = end - offset;
    if (header.offset <= end && header.size <= room) continue;
    CPackIndex::instance().noteCutEntry(archiveName, name, header.size);
    header.offset = static_cast<std::uint32_t>(offset);
    header.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(header.size, room));
  }
}

// Reads the archive in `file` into `entries`; true when it is no archive.
bool readArchive(CFile& file, const std::string& archiveName, CPackIndex::TEntries& entries) {
  const long start = archiveStart(file);
  char mark[kPackVersionMarkSize];
  if (start < 0 || file.seek(start, CFile::kFromStart) != 0 || file.read(mark, sizeof mark) != sizeof mark)
    return true;
  const int version = packVersionFromMark(std::string_view(mark, sizeof mark));
  if (version < 0) return true;
  const bool failed =
      version == 0 ? readPf0(file, start, archiveName, entries) : readTaggedIndex(file, version, archiveName, entries);
  fitEntries(file, archiveName, entries);
  return failed;
}

}  // namespace

bool CPackFile::loadIndex(const std::string& archiveName, bool isPatch) {
  CPackIndex& index = CPackIndex::instance();
  if (index.find(archiveName)) return index.isUnreadable(archiveName);
  CFile file;
  if (file.open(archiveName)) return true;
  // From here on the archive counts as read, even when it proves unusable.
  CPackIndex::TEntries& entries = index.add(archiveName);
  if (readArchive(file, archiveName, entries)) {
    index.addUnreadable(archiveName);
    return true;
  }
  if (isPatch) return false;
  for (int number = 0; number < kPackPatchCount; ++number) {
    const std::string patch = patchArchiveName(archiveName, number);
    if (loadIndex(patch, true)) continue;
    for (const auto& [name, header] : *index.find(patch)) entries.insert_or_assign(name, header);
  }
  return false;
}

bool CPackFile::listEntries(const std::string& archiveName, TEntryList& list) {
  list.clear();
  if (loadMainIndex(archiveName)) return true;
  const CPackIndex::TEntries* entries = CPackIndex::instance().find(archiveName);
  if (entries) list.assign(entries->begin(), entries->end());
  return false;
}
