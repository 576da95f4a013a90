/*
 * The first call of symbol opens the library, and each call looks its name up under the mutex;
 * error_ keeps the latest failure, while the console hears only of the first.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

#include "platform/files.h"

namespace platform {

void CSharedLibrary::fail(std::string why) {
  error_ = std::move(why);
  if (reported_) return;
  reported_ = true;
  consoleWrite(std::string("velmora: ") + neededFor_ + " cannot be used without " + soname_ + ": " + error_ + "\n");
}

void* CSharedLibrary::symbol(const char* name) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!tried_) {
    // Set before the attempt, so a failed open is not repeated: later calls return nullptr at
    // once.
    tried_ = true;
    handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* why = dlerror();
      fail(why ? why : std::string("cannot open ") + soname_);
    }
  }
  if (!handle_) return nullptr;
  // Clears any older error, so the dlerror below tells of this lookup.
  dlerror();
  void* found = dlsym(handle_, name);
  if (!found) {
    missing_ = true;
    const char* why = dlerror();
    fail(why ? why : std::string(name) + " not found in " + soname_);
  }
  return found;
}

bool CSharedLibrary::complete() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return handle_ && !missing_;
}

std::string CSharedLibrary::error() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return error_;
}

}  // namespace platform
