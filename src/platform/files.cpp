/*
 * Turns names as the engine holds them into paths on disk, and does the file, folder and process
 * path work on top of that. nativePath is the hub: it fixes separators, converts to UTF-8, and
 * falls back to case-insensitive matching only when the exact path does not exist. That matching
 * reads a shared cache of folder listings, so functions here that create or remove an entry must
 * drop the parent's listing afterwards. Paths coming from the system go the other way, through
 * toGameEncoding.
 */
#include "platform/files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/code_page.h"
#include "platform/folder_listing.h"

namespace platform {

namespace {

// Relaxed access is enough for a lone number that guards no other data.
std::atomic<int> gTextEncoding{0};

// Built on first use, so that it does not depend on the order in which static objects of other
// files are constructed.
detail::CFolderListings& listings() {
  static detail::CFolderListings cache;
  return cache;
}

bool isAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The bytes 0xA1 to 0xDF between the two ranges are single-byte katakana and must not swallow the
// byte after them.
bool isShiftJisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Every separator a '/', in the encoding of names.
std::string slashSeparated(const std::string& name) {
  const int encoding = textEncoding();
  std::string path;
  path.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(name[i]);
    // A trail byte may be 0x5C, the code of '\', so the pair is copied untouched: 0x83 0x5C stays
    // as it is, while a lone 0x5C becomes '/'. A lead byte at the very end has no trail and is
    // copied alone. EUC-JP and UTF-8 need no such care, as their multi-byte characters hold no
    // ASCII bytes.
    if (encoding == 0 && isShiftJisLead(b) && i + 1 < name.size()) {
      path.push_back(name[i]);
      path.push_back(name[++i]);
    } else {
      path.push_back(b == '\\' ? '/' : name[i]);
    }
  }
  return path;
}

// Separators and encoding only: the name as the file system spells it,
// before any case matching.
std::string diskName(const std::string& name) {
  const int encoding = textEncoding();
  std::string path = slashSeparated(name);
  // ASCII is spelled the same in all three encodings, so the common case skips the conversion.
  if (encoding == 2 || isAscii(path)) return path;
  return CCodePage::toUtf8(path, encoding);
}

std::string toGameEncoding(const std::string& utf8) {
  const int encoding = textEncoding();
  if (encoding == 2 || isAscii(utf8)) return utf8;
  return CCodePage::fromUtf8(utf8, encoding);
}

std::string workingDirectory() {
  std::vector<char> buffer(256);
  // getcwd reports ERANGE when the buffer is too small, so it doubles from 256 until the path
  // fits. Another error, such as a deleted folder, gives an empty string.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Replaces each component, from the left, by the folder entry it matches
// case-insensitively; from the first component without a match on, the
// rest stays as given. "." and ".." are kept as they are.
std::string matchComponents(const std::string& path) {
  // The path must not be empty, as front and back are read; nativePath checks that first.
  const bool absolute = path.front() == '/';
  // Listings are looked up by absolute folder, but the base stays out of the result, so a relative
  // name comes back relative.
  const std::string base = absolute ? std::string() : workingDirectory() + "/";
  std::string out = absolute ? "/" : "";
  bool matching = true;
  std::string_view rest = path;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    // Doubled slashes leave empty parts, which are dropped; a trailing slash is put back after the
    // loop.
    if (part.empty()) continue;
    std::string piece(part);
    if (matching && part != "." && part != "..") {
      // Looks in the folder matched so far. With data/bg on disk, "Data/BG/a.png" is looked up
      // first in the base, then in data, then in data/bg. If data had no such folder, the result
      // would be "data/BG/a.png". The entry points into the cache, so it is copied at once.
      const std::string* entry = listings().match(detail::folderKey(base + out), piece);
      if (entry)
        piece = *entry;
      else
        matching = false;
    }
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out += piece;
  }
  if (path.back() == '/' && !out.empty() && out.back() != '/') out.push_back('/');
  return out;
}

// The key has to come from folderKey, as in matchComponents, or the erase would miss the cached
// entry.
void forgetParentListing(const std::string& path) {
  listings().forget(detail::folderKey(detail::parentFolder(path)));
}

// HOME comes first, then the password database, and /tmp last, so the result is never empty.
std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
      result->pw_dir && *result->pw_dir)
    return result->pw_dir;
  return "/tmp";
}

// Keeps a lone "/", which would otherwise become an empty path.
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// An XDG base variable counts only when it holds an absolute path.
std::string xdgBase(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return withoutTrailingSlash(value);
  return homeFolder() + "/" + fallbackUnderHome;
}

// A user folder from user-dirs.dirs (lines such as XDG_DESKTOP_DIR="$HOME/Desktop"),
// else the conventional folder under the home folder.
std::string xdgUserFolder(std::string_view key, const char* fallbackName) {
  std::ifstream file(xdgBase("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
  std::string line;
  while (std::getline(file, line)) {
    std::string_view text = line;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // The '=' must follow directly, so that a longer variable name starting with the key is passed
    // over. The first test also guarantees that the second substr starts within the text.
    if (text.substr(0, key.size()) != key || text.substr(key.size(), 1) != "=") continue;
    text.remove_prefix(key.size() + 1);
    std::string value;
    bool quoted = !text.empty() && text.front() == '"';
    if (quoted) text.remove_prefix(1);
    // A backslash makes the next character literal, so an escaped quote does not end the value.
    for (size_t i = 0; i < text.size(); ++i) {
      if (quoted && text[i] == '"') break;
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      value.push_back(text[i]);
    }
    std::string_view homePrefix = "$HOME";
    // Only a whole "$HOME" counts: with the home folder /home/me, "$HOME/Desktop" gives
    // /home/me/Desktop, but "$HOMEX/Desktop" is not expanded. A value that is neither under $HOME
    // nor absolute is skipped and the search goes on.
    if (value.compare(0, homePrefix.size(), homePrefix) == 0 &&
        (value.size() == homePrefix.size() || value[homePrefix.size()] == '/'))
      return withoutTrailingSlash(homeFolder() + value.substr(homePrefix.size()));
    if (!value.empty() && value.front() == '/') return withoutTrailingSlash(value);
  }
  return homeFolder() + "/" + fallbackName;
}

}  // namespace

void setTextEncoding(int code) { gTextEncoding.store(code, std::memory_order_relaxed); }

int textEncoding() { return gTextEncoding.load(std::memory_order_relaxed); }

std::string nativePath(const std::string& name) {
  std::string path = diskName(name);
  // The exact path wins, which spares the listings in the usual case and keeps a correctly spelled
  // name from being redirected.
  if (path.empty() || exists(path)) return path;
  return matchComponents(path);
}

std::string shownPath(const std::string& name) { return slashSeparated(name); }

std::FILE* openFile(const std::string& name, const char* mode) {
  if (!mode) return nullptr;
  std::string path = nativePath(name);
  if (path.empty()) return nullptr;
  std::FILE* file = std::fopen(path.c_str(), mode);
  // Modes starting with 'r', "r+" included, never create a file, so the listing stays valid. The
  // others may have added a name that a cached listing lacks.
  if (file && mode[0] != 'r') forgetParentListing(path);
  return file;
}

void forgetFolderListings() { listings().clear(); }

std::string modulePath() {
  std::vector<char> buffer(1024);
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::string();
    // readlink cuts a long path without an error and adds no terminator. A length equal to the
    // buffer may therefore be a cut path, and the read is repeated with twice the room.
    if (static_cast<size_t>(length) < buffer.size())
      return toGameEncoding(std::string(buffer.data(), static_cast<size_t>(length)));
    buffer.resize(buffer.size() * 2);
  }
}

std::string currentDirectory() { return toGameEncoding(workingDirectory()); }
std::string nativeCurrentDirectory() { return workingDirectory(); }

// The cached listings survive the change of folder, because their keys are absolute.
bool setCurrentDirectory(const std::string& folder) {
  std::string path = nativePath(folder);
  return path.empty() || chdir(path.c_str()) != 0;
}

bool createDirectory(const std::string& folder) {
  std::string path = nativePath(folder);
  if (path.empty() || mkdir(path.c_str(), 0777) != 0) return true;
  forgetParentListing(path);
  return false;
}

bool removeFile(const std::string& name) {
  std::string path = nativePath(name);
  if (path.empty() || unlink(path.c_str()) != 0) return true;
  // Without this, a later lookup in another case would still match the removed name.
  forgetParentListing(path);
  return false;
}

bool isDirectory(const std::string& name) {
  std::string path = nativePath(name);
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isNativeDirectory(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool setNativeCurrentDirectory(const std::string& path) { return path.empty() || chdir(path.c_str()) != 0; }

std::string saveFolderOverride() {
  const char* folder = std::getenv("VELMORA_SAVE_FOLDER");
  return folder ? folder : "";
}

std::string specialFolder(int csidl) {
  constexpr int kDesktop = 0x00;
  constexpr int kDesktopDirectory = 0x10;
  constexpr int kPersonal = 0x05;
  constexpr int kProfile = 0x28;
  std::string folder;
  switch (csidl) {
    case kDesktop:
    case kDesktopDirectory:
      folder = xdgUserFolder("XDG_DESKTOP_DIR", "Desktop");
      break;
    case kPersonal:
      folder = xdgUserFolder("XDG_DOCUMENTS_DIR", "Documents");
      break;
    case kProfile:
      folder = withoutTrailingSlash(homeFolder());
      break;
    // Unknown identifiers also land here, so a caller always gets a usable folder.
    default:
      folder = xdgBase("XDG_DATA_HOME", ".local/share");
      break;
  }
  return toGameEncoding(folder);
}

bool fileWriteTime(const std::string& name, FileTime& out) {
  std::string path = nativePath(name);
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0) return true;
  std::tm local{};
  time_t seconds = info.st_mtime;
  if (!localtime_r(&seconds, &local)) return true;
  // tm counts years from 1900 and months from 0: 124 and 0 mean January 2024. On failure, out is
  // left untouched.
  out.year = local.tm_year + 1900;
  out.month = local.tm_mon + 1;
  out.day = local.tm_mday;
  out.hour = local.tm_hour;
  out.minute = local.tm_min;
  out.second = local.tm_sec;
  return false;
}

void consoleWrite(const std::string& utf8) {
  const char* data = utf8.data();
  size_t left = utf8.size();
  // write may take only part of the text, so the rest is sent again from where it stopped. An
  // error other than an interruption drops the remainder silently.
  while (left > 0) {
    ssize_t written = write(STDERR_FILENO, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
}

}  // namespace platform
