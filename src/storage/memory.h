#pragma once
// A view of a shared byte array: an offset and a size inside an allocation
// that several CMemory objects may share. The array lives as long as any
// view of it.

#include <cstddef>
#include <cstdint>
#include <memory>

class CMemory {
 public:
  // A new zeroed array of `size` bytes.
  explicit CMemory(std::size_t size);
  // A view of `size` bytes at `offset` of an existing array; the caller
  // guarantees that the range lies inside the array.
  CMemory(std::shared_ptr<std::uint8_t[]> array, std::size_t offset, std::size_t size);
  virtual ~CMemory() = default;

  std::uint8_t* data() const { return array_.get() + offset_; }
  std::size_t size() const { return size_; }
  std::size_t offset() const { return offset_; }
  const std::shared_ptr<std::uint8_t[]>& array() const { return array_; }

 private:
  std::shared_ptr<std::uint8_t[]> array_;
  std::size_t offset_ = 0;
  std::size_t size_ = 0;
};
