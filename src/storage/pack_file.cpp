/*
 * Makes a loose file and an archive entry behave alike. entry_ says where the bytes start and how
 * many there are, and the methods translate between positions in that range and positions in the
 * stream held by CFile. open() settles entry_, and openEntry() finishes both archive lookups.
 * Seeking can leave the range; tell() then answers -1 and read() delivers nothing.
 */
#include "storage/pack_file.h"

#include <algorithm>
#include <array>

#include "storage/name_separators.h"
#include "storage/pack_format.h"
#include "storage/pack_index.h"

namespace {

// `base + offset`, false when it does not fit in a long.
bool addOffset(long base, long offset, long& sum) { return !__builtin_add_overflow(base, offset, &sum); }

}  // namespace

// cloneAs creates exactly the type named here, so a derived class needs its own override to be
// cloned as itself.
std::shared_ptr<CFile> CPackFile::clone(bool copy) const { return cloneAs<CPackFile>(copy); }

std::shared_ptr<CFile> CVelmoraPackFile::clone(bool copy) const { return cloneAs<CVelmoraPackFile>(copy); }

bool CPackFile::open(const std::string& requested) {
  close();
  std::string name = requested;
  std::replace(name.begin(), name.end(), '/', kPackEntrySeparator);

  if (!CFile::open(name)) {
    const long size = CFile::getSize();
    // The whole file becomes an entry starting at 0, so reading and seeking need no separate case
    // for loose files.
    entry_ = CHeader(std::string(), 0, size < 0 ? 0 : static_cast<std::uint32_t>(size));
    name_ = name;
    return false;
  }

  CPackIndex& index = CPackIndex::instance();
  if (!loadMainIndex(packPath())) {
    const CPackIndex::TEntries* entries = index.find(packPath());
    if (entries) {
      const auto found = entries->find(name);
      if (found != entries->end()) return openEntry(name, found->second);
    }
  }

  // The missing set is asked only after the disk and the main archive, so a loose file that
  // appears later is still found. A name without a folder can be in no folder archive.
  if (separatorPositions(name, kPackEntrySeparator).empty() || index.isMissing(name)) return true;
  if (!openInFolderArchives(name)) return false;
  index.addMissing(name);
  return true;
}

// Looks for "c1\...\ci" + "\rest" as the entry "rest" of the archive named
// "c1\...\ci" or "c1\...\ci.pfs", shortest folder first: first among the
// archives already read, then loading them. Both names are consulted, so an
// unusable file named like the folder never hides the .pfs beside it.
bool CPackFile::openInFolderArchives(const std::string& name) {
  CPackIndex& index = CPackIndex::instance();
  const auto separators = separatorPositions(name, kPackEntrySeparator);
  // For "a\b\c.png" each pass tries "b\c.png" in "a" and "a.pfs", then "c.png" in "a\b" and
  // "a\b.pfs". An archive already read thus wins over a shorter-named one that would first have to
  // be loaded.
  for (const bool load : {false, true}) {
    for (const std::size_t separator : separators) {
      const std::string folder = name.substr(0, separator);
      const std::string rest = name.substr(separator + 1);
      const std::array<std::string, 2> candidates = {folder, folder + std::string(kPackArchiveExtension)};
      for (const std::string& archive : candidates) {
        if (load && loadMainIndex(archive)) continue;
        const CPackIndex::TEntries* entries = index.find(archive);
        if (!entries) continue;
        const auto found = entries->find(rest);
        if (found != entries->end()) return openEntry(name, found->second);
      }
    }
  }
  return true;
}

bool CPackFile::openEntry(const std::string& name, const CHeader& entry) {
  close();
  if (CFile::open(entry.archiveName)) return true;
  entry_ = entry;
  // Set after the open, so that getName() gives the requested name and not the archive's.
  name_ = name;
  CFile::seek(static_cast<long>(entry.offset), kFromStart);
  return false;
}

std::size_t CPackFile::read(void* buffer, std::size_t count) {
  const long position = tell();
  if (position < 0) return 0;
  // tell() has already confined the position to 0 to size, so this cannot wrap; at 90 of 100
  // bytes, 10 are left.
  const std::size_t left = entry_.size - static_cast<std::size_t>(position);
  return CFile::read(buffer, std::min(count, left));
}

int CPackFile::seek(long offset, int origin) {
  if (!isOpen()) return -1;
  const long start = static_cast<long>(entry_.offset);
  const long size = static_cast<long>(entry_.size);
  long target = 0;
  switch (origin) {
    case kFromStart:
      if (!addOffset(start, offset, target)) return -1;
      return CFile::seek(target, kFromStart);
    case kFromEnd:
      // With an entry at 1000 of size 200, an offset of -50 leads to file position 1150.
      if (!addOffset(start + size, offset, target)) return -1;
      return CFile::seek(target, kFromStart);
    case kFromCurrent: {
      // The raw file position is used because tell() gives -1 outside the entry, and a move from
      // there back into it is allowed.
      const long current = CFile::tell();
      if (current < 0) return 0;
      const long relative = current - start;
      // Comparing the offset first means the sum below is formed only for a target inside the
      // entry. At 150 of 200, 50 is accepted and 51 is not.
      if (offset < -relative || offset > size - relative) return 0;
      return CFile::seek(current + offset, kFromStart);
    }
    default:
      return -1;
  }
}

long CPackFile::tell() {
  const long position = CFile::tell();
  if (position < 0) return -1;
  const long relative = position - static_cast<long>(entry_.offset);
  // The end itself is a valid position: for an entry of size 200, 200 is returned and 201 becomes
  // -1.
  if (relative < 0 || relative > static_cast<long>(entry_.size)) return -1;
  return relative;
}

long CPackFile::getSize() { return isOpen() ? static_cast<long>(entry_.size) : -1; }

int CPackFile::close() {
  entry_ = CHeader();
  return CFile::close();
}
