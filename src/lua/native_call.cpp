/*
 * Calls one function of a shared library found under the current folder. The candidate paths are
 * tried in order, and the first library that opens decides the outcome, even when it lacks the
 * function.
 */
#include "lua/native_call.h"

#include <filesystem>
#include <vector>

#include "platform/loaded_library.h"

namespace {

// The places the module may be, in the game folder (the current folder):
// none for a name that leaves it.
std::vector<std::string> candidates(const std::string& module) {
  const std::filesystem::path path(module);
  if (module.empty() || path.is_absolute()) return {};
  for (const auto& part : path) {
    if (part == "..") return {};
  }
  std::vector<std::string> found{"./" + module};
  // For plugin.dll the list is ./plugin.dll, then ./plugin.so; the comparison minds case, so
  // plugin.DLL gets one entry.
  if (path.extension() == ".dll") found.push_back("./" + std::filesystem::path(module).replace_extension(".so").string());
  return found;
}

}  // namespace

std::string callNativeFunction(const std::string& module, const std::string& method, const std::string& parameter,
                               std::string& problem) {
  using TFunction = const char* (*)(const char*);
  using TDelete = void (*)(const char*);
  for (const std::string& path : candidates(module)) {
    platform::CLoadedLibrary library(path);
    if (!library.isOpen()) continue;
    const auto function = reinterpret_cast<TFunction>(library.symbol(method.c_str()));
    if (!function) {
      problem = "the library \"" + module + "\" has no function \"" + method + "\"";
      return {};
    }
    const char* answer = function(parameter.c_str());
    const auto release = reinterpret_cast<TDelete>(library.symbol("Delete"));
    // The function has run by now; without an answer or without Delete the result is empty and
    // problem stays as it was.
    if (!answer || !release) return {};
    std::string copy(answer);
    release(answer);
    return copy;
  }
  problem = "the library \"" + module + "\" is not in the game folder";
  return {};
}
