/*
 * Holds one dlopen handle; addresses from symbol() must not be used once the object is destroyed.
 */
#include "platform/loaded_library.h"

#include <dlfcn.h>

namespace platform {

CLoadedLibrary::CLoadedLibrary(const std::string& path) {
  if (path.find('/') == std::string::npos) return;
  // RTLD_NOW makes unresolved functions fail here, not at their first call.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

CLoadedLibrary::~CLoadedLibrary() {
  if (handle_) dlclose(handle_);
}

void* CLoadedLibrary::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

}  // namespace platform
