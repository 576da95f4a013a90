#pragma once
// The pack-aware file through which the engine opens every game file. A
// name is looked up, in this order, as a loose file (any letter case, '\' or
// '/'), as an entry of the main archive (the pack path) with its patches, and
// as an entry of an archive named after one of its folders ("bg\sky.png" as
// "sky.png" in "bg" or "bg.pfs", then "a\b\c.png" as "c.png" in "a\b" or
// "a\b.pfs"). Once open, the object behaves like a CFile restricted to the
// entry. Entry names are case-sensitive and '\'-separated; requests have
// their '/' turned into '\'.
//
// Archive indexes and the names found nowhere are cached for the whole
// process (see pack_index.h) until clearPackCaches(). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "storage/file.h"
#include "storage/serializable.h"

class CPackFile : public CFile {
 public:
  // Where an entry lives: the file that holds it (empty for a loose file),
  // the position of its first byte in that file and its length.
  class CHeader : public ISerializable {
   public:
    CHeader() = default;
    CHeader(std::string archive, std::uint32_t start, std::uint32_t length)
        : archiveName(std::move(archive)), offset(start), size(length) {}

    // Untagged: the archive name, the offset, the size.
    void serialize(CTaggedArchive& archive) const override;
    void deserialize(CTaggedArchive& archive) override;

    bool operator==(const CHeader& other) const {
      return archiveName == other.archiveName && offset == other.offset && size == other.size;
    }

    std::string archiveName;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
  };

  // Entries by name, in byte order of their names.
  using TEntryList = std::vector<std::pair<std::string, CHeader>>;

  std::shared_ptr<CFile> clone(bool copy) const override;
  // False on success. getName() is then the requested name with '/' turned
  // into '\', and archiveName() the archive holding it (empty: loose file).
  bool open(const std::string& name) override;
  // At most the bytes left in the entry; 0 when the position lies outside it.
  std::size_t read(void* buffer, std::size_t count) override;
  // kFromStart and kFromEnd are taken within the entry (and may leave it);
  // kFromCurrent moves only when the result stays within the entry (first
  // byte to one past the last) and otherwise stays put and returns 0.
  int seek(long offset, int origin) override;
  // The position within the entry (0 to its size), -1 outside it or closed.
  long tell() override;
  // The entry's size, -1 when closed.
  long getSize() override;
  int close() override;

  virtual const std::string& archiveName() const { return entry_.archiveName; }
  // Loads the index of `archiveName` with its patches and lists its entries.
  // True (and an empty list) when the index cannot be loaded.
  [[nodiscard]] virtual bool listEntries(const std::string& archiveName, TEntryList& list);
  // Reads the index of `archiveName` into the process-wide pack index unless
  // it is there already; without isPatch, the patches .000 to .999 are merged
  // into it. False on success; true when the file cannot be opened or holds
  // no readable index (an answer that stays until clearPackCaches()).
  [[nodiscard]] virtual bool loadIndex(const std::string& archiveName, bool isPatch);
  [[nodiscard]] virtual bool loadMainIndex(const std::string& archiveName) { return loadIndex(archiveName, false); }

  // Opens `entry` directly, without any lookup, under the name `name`.
  // False on success.
  bool openEntry(const std::string& name, const CHeader& entry);
  const CHeader& entry() const { return entry_; }

 protected:
  template <class T>
  std::shared_ptr<CFile> cloneAs(bool copy) const {
    auto file = std::make_shared<T>();
    if (copy) {
      shareInto(*file);
      static_cast<CPackFile&>(*file).entry_ = entry_;
    }
    return file;
  }

  CHeader entry_;

 private:
  bool openInFolderArchives(const std::string& name);
};

// The engine's pack-aware file; nothing but its own type.
class CVelmoraPackFile : public CPackFile {
 public:
  std::shared_ptr<CFile> clone(bool copy) const override;
};

// The main archive, a name relative to the game folder ("root.pfs" until
// the start-up code chooses).
void setPackPath(const std::string& path);
const std::string& packPath();
