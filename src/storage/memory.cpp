/*
 * Sets up views over a new array, zeroed because make_shared value-initializes it, or over a
 * shared one.
 */
#include "storage/memory.h"

#include <utility>

CMemory::CMemory(std::size_t size) : array_(std::make_shared<std::uint8_t[]>(size)), size_(size) {}

CMemory::CMemory(std::shared_ptr<std::uint8_t[]> array, std::size_t offset, std::size_t size)
    : array_(std::move(array)), offset_(offset), size_(size) {}
