/*
 * Serves small buffers from the heap and larger ones from their own mappings, optionally aligned
 * for huge pages. No header records which way was taken: releasePages() works it out again from
 * the size and page choice, so both must match the allocation.
 */
#include "platform/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace platform {
namespace {

constexpr std::size_t kMapped = std::size_t{1} << 20;  // smaller buffers use the heap
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Rounds up to a multiple of unit, and can wrap for values near the type's maximum.
std::size_t roundUp(std::size_t value, std::size_t unit) { return (value + unit - 1) / unit * unit; }

std::size_t pageSize() {
  static const std::size_t size = [] {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
  }();
  return size;
}

// Whether a mapped buffer of `bytes` is given the huge pages it asks for:
// when rounding it up to them adds no more than a quarter.
bool inHugePages(std::size_t bytes, EPageSize pages) {
  // 5 MB rounds to 6 MB, and 1 MB extra is within the 1.25 MB allowed; 3 MB rounds to 4 MB, over
  // its 0.75 MB, so it gets small pages.
  return pages == EPageSize::Huge && roundUp(bytes, kHugePage) - bytes <= bytes / 4;
}

std::size_t mappedSize(std::size_t bytes, EPageSize pages) {
  return inHugePages(bytes, pages) ? roundUp(bytes, kHugePage) : roundUp(bytes, pageSize());
}

// mmap promises only ordinary page alignment; the spare 2 MB guarantees an aligned start with size
// bytes after it.
void* mapAligned(std::size_t size) {
  // Map one huge page more than asked and cut the unaligned ends away.
  const std::size_t span = size + kHugePage;
  void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = roundUp(start, kHugePage);
  if (aligned > start) munmap(mapped, aligned - start);
  const std::uintptr_t end = start + span;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  void* data = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  // Only advice: if the kernel declines, the buffer still works with small pages.
  madvise(data, size, MADV_HUGEPAGE);
#endif
  return data;
}

}  // namespace

void* allocatePages(std::size_t bytes, EPageSize pages) noexcept {
  // malloc(0) may return null, which callers would take for failure.
  if (bytes < kMapped) return std::malloc(bytes == 0 ? 1 : bytes);
  const std::size_t size = mappedSize(bytes, pages);
  if (size < bytes) return nullptr;  // wrapped round
  if (inHugePages(bytes, pages)) return mapAligned(size);
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return data == MAP_FAILED ? nullptr : data;
}

void releasePages(void* data, std::size_t bytes, EPageSize pages) noexcept {
  if (!data) return;
  if (bytes < kMapped) {
    std::free(data);
    return;
  }
  munmap(data, mappedSize(bytes, pages));
}

void prefaultPages(void* data, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
  if (!data || bytes == 0) return;
  // madvise needs a page-aligned start, so the range is widened downwards: with 4096-byte pages,
  // 100 bytes at 0x1010 become 116 bytes at 0x1000.
  const auto start = reinterpret_cast<std::uintptr_t>(data) / pageSize() * pageSize();
  const std::size_t length = reinterpret_cast<std::uintptr_t>(data) + bytes - start;
  madvise(reinterpret_cast<void*>(start), length, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace platform
