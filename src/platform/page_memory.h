#pragma once
// Large buffers straight from the system's pages.
//
// A buffer of a megabyte or more is mapped on its own, so that it goes back
// to the system as soon as it is freed; smaller buffers come from the
// ordinary heap. A buffer that fills whole 2 MB pages (or nearly) may ask
// for huge pages: it is aligned to them and marked, so that the first write
// maps 2 MB at a time instead of taking a fault every 4 KB. That pays where
// the same memory is used over and over (the store of a parsed script), but
// not for a buffer written once at start: the system must then clear 2 MB
// of memory it may never have touched, which on a virtual machine whose
// host has not backed it yet costs far more than the faults it saves.

#include <cstddef>
#include <new>
#include <utility>

namespace platform {

enum class EPageSize { Small, Huge };

// `bytes` of writable memory, or nullptr when there is none. Release with
// the same size and page size.
void* allocatePages(std::size_t bytes, EPageSize pages = EPageSize::Small) noexcept;
void releasePages(void* data, std::size_t bytes, EPageSize pages = EPageSize::Small) noexcept;

// Maps every page of [data, data + bytes) for writing in one call, so that
// a buffer about to be written whole (memory the caller did not allocate
// here, such as a window surface shared with the display server) takes no
// fault per page. Does nothing where the system cannot.
void prefaultPages(void* data, std::size_t bytes) noexcept;

// An owned buffer from allocatePages.
class CPages {
 public:
  CPages() = default;
  explicit CPages(std::size_t bytes, EPageSize pages = EPageSize::Small)
      : data_(allocatePages(bytes, pages)), size_(data_ ? bytes : 0), pages_(pages) {}
  CPages(CPages&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)), pages_(other.pages_) {}
  CPages& operator=(CPages&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(pages_, other.pages_);
    return *this;
  }
  ~CPages() { releasePages(data_, size_, pages_); }

  unsigned char* data() const { return static_cast<unsigned char*>(data_); }
  std::size_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
  EPageSize pages_ = EPageSize::Small;
};

// The same memory, in small pages, for standard containers.
template <class T>
struct TPageAllocator {
  using value_type = T;
  TPageAllocator() = default;
  template <class U>
  TPageAllocator(const TPageAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* data = allocatePages(count * sizeof(T));
    if (!data) throw std::bad_alloc();
    return static_cast<T*>(data);
  }
  void deallocate(T* data, std::size_t count) noexcept { releasePages(data, count * sizeof(T)); }

  template <class U>
  bool operator==(const TPageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace platform
