#pragma once
// Named shared memory and named counting events between two processes of
// the same user: the debug channel's kernel objects. A name is a plain
// word ("Velmora_Debug_map"); the layer makes it a POSIX name. The side
// that creates an object owns its name and removes it when it goes; the
// opening side only maps or signals it. Semaphores count where the
// auto-reset events the protocol was designed for do not: harmless while
// each side has at most one message in flight. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class CSharedMapping {
 public:
  CSharedMapping() = default;
  ~CSharedMapping();
  CSharedMapping(const CSharedMapping&) = delete;
  CSharedMapping& operator=(const CSharedMapping&) = delete;

  // Opens an existing mapping, or creates one of size bytes (zeroed);
  // true on failure.
  bool open(const std::string& name);
  bool create(const std::string& name, std::size_t size);
  // The whole mapping, read and write; null when not open.
  uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::string createdName_;
};

class CNamedEvent {
 public:
  CNamedEvent() = default;
  ~CNamedEvent();
  CNamedEvent(const CNamedEvent&) = delete;
  CNamedEvent& operator=(const CNamedEvent&) = delete;

  // Opens an existing event, or creates one not signalled; true on failure.
  bool open(const std::string& name);
  bool create(const std::string& name);
  bool isOpen() const { return handle_ != nullptr; }
  void signal();
  // Takes the signal when it is there, without waiting; true when taken.
  bool tryWait();

 private:
  void* handle_ = nullptr;  // sem_t*
  std::string createdName_;
};

}  // namespace platform
