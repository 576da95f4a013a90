#pragma once
// A system library opened the first time one of its functions is wanted,
// not when the program starts: libraries a game may never use (JPEG
// decoding, Vorbis, hashing) then cost it neither start-up time nor
// memory.

#include <mutex>
#include <string>

namespace platform {

class CSharedLibrary {
 public:
  // `soname`: the file name the dynamic linker looks up, e.g. "libz.so.1";
  // `neededFor`: what the engine cannot do without it, for the one line on
  // the console that says so the first time the library or one of its
  // names cannot be found (e.g. "JPEG pictures").
  CSharedLibrary(const char* soname, const char* neededFor) : soname_(soname), neededFor_(neededFor) {}
  CSharedLibrary(const CSharedLibrary&) = delete;
  CSharedLibrary& operator=(const CSharedLibrary&) = delete;

  // The function or variable `name`, opening the library on first use;
  // nullptr when the library or the name cannot be found (error() says
  // why).
  void* symbol(const char* name);
  template <class T>
  T function(const char* name) {
    return reinterpret_cast<T>(symbol(name));
  }

  // Whether the library opened and every name asked for so far was found.
  bool complete() const;
  std::string error() const;

 private:
  void fail(std::string why);

  const char* soname_;
  const char* neededFor_;
  bool reported_ = false;
  mutable std::mutex mutex_;
  bool tried_ = false;
  bool missing_ = false;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace platform

// The function `name` of `library`, typed as the library's header declares it.
#define VELMORA_LIBRARY_FUNCTION(library, name) (library).function<decltype(&name)>(#name)
