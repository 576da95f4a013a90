#include "storage/pack_index.h"

CPackIndex& CPackIndex::instance() {
  static CPackIndex index;
  return index;
}

CPackIndex::TEntries* CPackIndex::find(const std::string& archiveName) {
  const auto found = archives_.find(archiveName);
  return found == archives_.end() ? nullptr : &found->second;
}

CPackIndex::TEntries& CPackIndex::add(const std::string& archiveName) { return archives_[archiveName]; }

void CPackIndex::clear() {
  archives_.clear();
  missing_.clear();
}

void clearPackCaches() { CPackIndex::instance().clear(); }
