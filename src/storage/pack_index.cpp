/*
 * Keeps what loading archives and failed lookups have taught, in one instance built on first use.
 * Lookups return pointers into the maps themselves, null when nothing is noted, which must not be
 * used after clear().
 */
#include "storage/pack_index.h"

CPackIndex& CPackIndex::instance() {
  static CPackIndex index;
  return index;
}

CPackIndex::TEntries* CPackIndex::find(const std::string& archiveName) {
  // Looking up with [] would insert an empty map, and loadIndex would then take the archive as
  // already read.
  const auto found = archives_.find(archiveName);
  return found == archives_.end() ? nullptr : &found->second;
}

CPackIndex::TEntries& CPackIndex::add(const std::string& archiveName) { return archives_[archiveName]; }

const std::uint32_t* CPackIndex::declaredSize(const std::string& archiveName, const std::string& entryName) const {
  const auto found = cutEntries_.find({archiveName, entryName});
  return found == cutEntries_.end() ? nullptr : &found->second;
}

void CPackIndex::noteCutEntry(const std::string& archiveName, const std::string& entryName, std::uint32_t declared) {
  cutEntries_[{archiveName, entryName}] = declared;
}

const std::pair<std::uint32_t, std::uint32_t>* CPackIndex::shortTable(const std::string& archiveName) const {
  const auto found = shortTables_.find(archiveName);
  return found == shortTables_.end() ? nullptr : &found->second;
}

void CPackIndex::noteShortTable(const std::string& archiveName, std::uint32_t announced, std::uint32_t held) {
  shortTables_[archiveName] = {announced, held};
}

void CPackIndex::clear() {
  archives_.clear();
  missing_.clear();
  // Has to go together with archives_: a mark left behind would make loadIndex report failure for
  // an archive since read successfully.
  unreadable_.clear();
  cutEntries_.clear();
  shortTables_.clear();
}

void clearPackCaches() { CPackIndex::instance().clear(); }
