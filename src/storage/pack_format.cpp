/*
 * Names patches, so that number 7 of "root.pfs" is "root.pfs.007", and turns a mark into its place
 * in kPackVersionMarks.
 */
#include "storage/pack_format.h"

#include <cstdio>

std::string patchArchiveName(const std::string& archiveName, int number) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%03d", number);
  return archiveName + suffix;
}

int packVersionFromMark(std::string_view mark) {
  for (int version = 0; version < kPackVersionCount; ++version)
    if (mark == kPackVersionMarks[version]) return version;
  return -1;
}
