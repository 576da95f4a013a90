/*
 * Maps shared memory and wraps counting semaphores, both found by name, so that two processes can
 * exchange data and signal each other. One side calls create and the other open, which fails until
 * the name exists. Only create fills createdName_, and that string alone decides whether a
 * destructor also unlinks the name.
 */
#include "platform/shared_mapping.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string posixName(const std::string& name) { return "/" + name; }

sem_t* semaphore(void* handle) { return static_cast<sem_t*>(handle); }

}  // namespace

CSharedMapping::~CSharedMapping() {
  if (data_) munmap(data_, size_);
  // Unlinking removes just the name: a process that already mapped the memory keeps it until it
  // unmaps.
  if (!createdName_.empty()) shm_unlink(createdName_.c_str());
}

bool CSharedMapping::open(const std::string& name) {
  const int descriptor = shm_open(posixName(name).c_str(), O_RDWR | O_CLOEXEC, 0);
  if (descriptor < 0) return true;
  struct stat status {};
  void* mapped = MAP_FAILED;
  // The size comes from the object itself; one still at zero length, created but not yet sized,
  // counts as failure.
  if (fstat(descriptor, &status) == 0 && status.st_size > 0) {
    mapped = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  }
  // The mapping stays valid without its descriptor.
  close(descriptor);
  if (mapped == MAP_FAILED) return true;
  data_ = static_cast<uint8_t*>(mapped);
  size_ = static_cast<std::size_t>(status.st_size);
  return false;
}

bool CSharedMapping::create(const std::string& name, std::size_t size) {
  const std::string posix = posixName(name);
  const int descriptor = shm_open(posix.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) return true;
  // Recorded before sizing and mapping, so the destructor removes the name even if those fail.
  createdName_ = posix;
  void* mapped = MAP_FAILED;
  if (size > 0 && ftruncate(descriptor, static_cast<off_t>(size)) == 0) {
    mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  }
  close(descriptor);
  if (mapped == MAP_FAILED) return true;
  data_ = static_cast<uint8_t*>(mapped);
  size_ = size;
  return false;
}

CNamedEvent::~CNamedEvent() {
  if (handle_) sem_close(semaphore(handle_));
  if (!createdName_.empty()) sem_unlink(createdName_.c_str());
}

bool CNamedEvent::open(const std::string& name) {
  sem_t* opened = sem_open(posixName(name).c_str(), 0);
  if (opened == SEM_FAILED) return true;
  handle_ = opened;
  return false;
}

bool CNamedEvent::create(const std::string& name) {
  const std::string posix = posixName(name);
  // A name left behind by a tool that ended without removing it would
  // carry its old count.
  sem_unlink(posix.c_str());
  sem_t* made = sem_open(posix.c_str(), O_CREAT | O_EXCL, 0600, 0);
  if (made == SEM_FAILED) return true;
  handle_ = made;
  createdName_ = posix;
  return false;
}

void CNamedEvent::signal() {
  if (handle_) sem_post(semaphore(handle_));
}

// Each success lowers the count by one: after two signals, two calls return true and a third
// false.
bool CNamedEvent::tryWait() { return handle_ && sem_trywait(semaphore(handle_)) == 0; }

}  // namespace platform
