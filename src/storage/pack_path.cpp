/*
 * Keeps one process-wide pack path, which reads "root.pfs" until setPackPath replaces it.
 */
#include "storage/pack_file.h"

namespace {

std::string& currentPackPath() {
  static std::string path = "root.pfs";
  return path;
}

}  // namespace

void setPackPath(const std::string& path) { currentPackPath() = path; }

const std::string& packPath() { return currentPackPath(); }
