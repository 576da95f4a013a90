/*
 * Reads the rest of an open file into a string or byte vector through one shared template.
 */
#include "storage/whole_file.h"

#include <new>
#include <stdexcept>

namespace {

template <class TBytes>
bool readInto(CFile& file, TBytes& bytes) {
  const long size = file.getSize();
  const long position = file.tell();
  // A negative position, or one at or past the end, leaves nothing to read.
  const long left = size > position && position >= 0 ? size - position : 0;
  try {
    bytes.assign(static_cast<std::size_t>(left), 0);
  } catch (const std::bad_alloc&) {
    bytes = TBytes();
    return true;
  } catch (const std::length_error&) {
    bytes = TBytes();
    return true;
  }
  // A short read trims the buffer to the bytes delivered and still counts as success.
  bytes.resize(file.read(bytes.data(), bytes.size()));
  return false;
}

}  // namespace

bool readWholeFile(CFile& file, std::string& bytes) { return readInto(file, bytes); }

bool readWholeFile(CFile& file, std::vector<std::uint8_t>& bytes) { return readInto(file, bytes); }
