#pragma once
// A read-only stream over bytes held in memory, so that pictures already in
// memory (and fuzzing input) go through the same loaders as files. The bytes
// are not copied: they must outlive the object.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "storage/file.h"

class CImageMemoryFile : public CFile {
 public:
  CImageMemoryFile(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}

  // Another view of the same bytes, at the start or (with `copy`) at this
  // view's position; the views do not share the position afterwards.
  std::shared_ptr<CFile> clone(bool copy) const override;
  bool open(const std::string&) override { return true; }
  std::size_t read(void* buffer, std::size_t count) override;
  int seek(long offset, int origin) override;
  long tell() override { return static_cast<long>(position_); }
  long getSize() override { return static_cast<long>(size_); }
  int close() override { return 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};
