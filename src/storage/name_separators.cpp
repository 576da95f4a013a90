/*
 * Steps through the name by whole characters, so a trail byte that equals the separator is jumped
 * over and never compared.
 */
#include "storage/name_separators.h"

#include "platform/files.h"
#include "storage/encoding.h"

std::vector<std::size_t> separatorPositions(std::string_view name, char separator) {
  const int encoding = platform::textEncoding();
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < name.size();) {
    if (name[i] == separator) positions.push_back(i);
    i += characterLength(name, i, encoding);
  }
  return positions;
}
