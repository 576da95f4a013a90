/*
 * Serves reads from a byte range by moving one position, which read and seek keep between 0 and
 * size_.
 */
#include "render/image_memory_file.h"

#include <cstring>

std::shared_ptr<CFile> CImageMemoryFile::clone(bool copy) const {
  auto result = std::make_shared<CImageMemoryFile>(data_, size_);
  if (copy) result->position_ = position_;
  return result;
}

std::size_t CImageMemoryFile::read(void* buffer, std::size_t count) {
  // Cannot wrap, since position_ never exceeds size_: with 10 bytes and position 8, a read of 5
  // returns 2.
  const std::size_t available = size_ - position_;
  if (count > available) count = available;
  if (count) std::memcpy(buffer, data_ + position_, count);
  position_ += count;
  return count;
}

int CImageMemoryFile::seek(long offset, int origin) {
  long base = 0;
  if (origin == kFromCurrent)
    base = static_cast<long>(position_);
  else if (origin == kFromEnd)
    base = static_cast<long>(size_);
  else if (origin != kFromStart)
    return -1;
  // A position beyond the end stays at the end (reads then give 0 bytes);
  // one before the start fails.
  if (offset < -base) return -1;
  // From the end of 10 bytes, -3 gives 7, while 4 is cut back to 10.
  position_ = static_cast<std::size_t>(base + offset);
  if (position_ > size_) position_ = size_;
  return 0;
}
