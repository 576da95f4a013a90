/*
 * Stores an entry's place as three untagged values, so reading must keep the order of writing.
 */
#include "storage/pack_file.h"
#include "storage/tagged_archive.h"

void CPackFile::CHeader::serialize(CTaggedArchive& archive) const {
  archive.write(0, archiveName);
  archive.write(0, offset);
  archive.write(0, size);
}

void CPackFile::CHeader::deserialize(CTaggedArchive& archive) {
  archive.read(0, archiveName);
  archive.read(0, offset);
  archive.read(0, size);
}
