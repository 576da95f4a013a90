/*
 * Picks the folder that XCOMPOSECACHE will name and creates it on disk. The guard's constructor
 * hands composeCacheFolder's result to its base class; an empty string means no folder. The
 * environment checks precede every mkdir, so declining there leaves the disk untouched.
 */
#include "platform/compose_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform::detail {
namespace {

constexpr const char* kVariable = "XCOMPOSECACHE";

bool isFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A private folder of ours: made with mode 0700 when missing, refused when
// it is somebody else's or open to others (libX11 would not write there).
bool makePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  // EEXIST proves only that something has this name, so the entry itself is checked: lstat refuses
  // a symbolic link, and mode 0750 fails because 0750 & 077 is 050.
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

}  // namespace

std::string composeCacheFolder(bool superuser) {
  if (superuser) return std::string();
  const char* chosen = std::getenv(kVariable);
  if (chosen && *chosen) return std::string();
  const char* home = std::getenv("HOME");
  if (home && *home && isFolder(std::string(home) + "/.compose-cache")) return std::string();
  std::string cache;
  // A relative XDG_CACHE_HOME is passed over in favour of HOME.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') cache = xdg;
  else if (home && home[0] == '/') cache = std::string(home) + "/.cache";
  else return std::string();
  if (!isFolder(cache) && mkdir(cache.c_str(), 0700) != 0) return std::string();
  const std::string ours = cache + "/velmora";
  const std::string folder = ours + "/compose";
  // Parent first, since mkdir makes one level only.
  if (!makePrivateFolder(ours) || !makePrivateFolder(folder)) return std::string();
  return folder;
}

CComposeCacheGuard::CComposeCacheGuard() : CEnvironmentGuard(kVariable, composeCacheFolder(geteuid() == 0)) {}

}  // namespace platform::detail
