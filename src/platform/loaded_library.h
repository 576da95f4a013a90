#pragma once
// A shared library opened from a path and closed again when the object
// goes: a game's own native module, loaded for one call. The path is used
// as given (a name without a folder is never looked up in the system's
// library folders: give it a folder, e.g. "./name.so").

#include <string>

namespace platform {

class CLoadedLibrary {
 public:
  explicit CLoadedLibrary(const std::string& path);
  ~CLoadedLibrary();
  CLoadedLibrary(const CLoadedLibrary&) = delete;
  CLoadedLibrary& operator=(const CLoadedLibrary&) = delete;

  bool isOpen() const { return handle_ != nullptr; }
  // The exported name; null when the library is not open or lacks it.
  void* symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
};

}  // namespace platform
