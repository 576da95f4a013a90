#pragma once
// The process-wide caches behind CPackFile: the index of every archive read
// so far (archive name as given to loadIndex → entry name → CHeader) and the
// set of requested names that were found nowhere. An archive that was opened
// but turned out empty or unreadable keeps an empty map. Main thread only.

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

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

  bool isMissing(const std::string& name) const { return missing_.count(name) != 0; }
  void addMissing(const std::string& name) { missing_.insert(name); }

  void clear();

 private:
  std::unordered_map<std::string, TEntries> archives_;
  std::unordered_set<std::string> missing_;
};

// Empties the pack index and the missing-name set, so that archives are read
// from disk again when next needed.
void clearPackCaches();
