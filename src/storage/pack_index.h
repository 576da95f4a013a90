#pragma once
// The process-wide caches behind CPackFile: the index of every archive read
// so far (archive name as given to loadIndex → entry name → CHeader) and the
// set of requested names that were found nowhere. An archive that was opened
// but turned out empty or unreadable keeps an empty map; an unreadable one is
// also remembered as such, so that asking again gives the same answer.
// Entries that reached past the end of their archive were cut to it when
// read; their declared sizes are kept for reports, as is the count a "pf0"
// table announced when it was cut short. Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "storage/pack_file.h"

class CPackIndex {
 public:
  using TEntries = std::map<std::string, CPackFile::CHeader>;

  static CPackIndex& instance();

  // The entries of an archive read so far, nullptr for one not read yet.
  // Maps stay where they are until clear().
  TEntries* find(const std::string& archiveName);
  // A new, empty map for an archive (or the existing one).
  TEntries& add(const std::string& archiveName);

  bool isUnreadable(const std::string& archiveName) const { return unreadable_.count(archiveName) != 0; }
  void addUnreadable(const std::string& archiveName) { unreadable_.insert(archiveName); }

  // The size the index of `archiveName` declared for an entry that was cut
  // to the archive's end; nullptr for an entry that fits.
  const std::uint32_t* declaredSize(const std::string& archiveName, const std::string& entryName) const;
  void noteCutEntry(const std::string& archiveName, const std::string& entryName, std::uint32_t declared);

  // A "pf0" table that held fewer whole records than it announced (those
  // are served): the count announced and the count held; nullptr for a
  // whole table.
  const std::pair<std::uint32_t, std::uint32_t>* shortTable(const std::string& archiveName) const;
  void noteShortTable(const std::string& archiveName, std::uint32_t announced, std::uint32_t held);

  bool isMissing(const std::string& name) const { return missing_.count(name) != 0; }
  void addMissing(const std::string& name) { missing_.insert(name); }

  void clear();

 private:
  std::unordered_map<std::string, TEntries> archives_;
  std::unordered_set<std::string> missing_;
  std::unordered_set<std::string> unreadable_;
  std::map<std::pair<std::string, std::string>, std::uint32_t> cutEntries_;
  std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> shortTables_;
};

// Empties the pack index and the missing-name set, so that archives are read
// from disk again when next needed.
void clearPackCaches();
