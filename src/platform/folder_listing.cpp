/*
 * Reads folders once and answers case-insensitive name lookups from memory. folderKey reduces a
 * path to the absolute form that match and forget use as the key, so callers must pass paths
 * through it first. match fetches the listing, reading the folder on the first request, and tries
 * the exact name before the folded one.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform::detail {

namespace {

std::string workingDirectory() {
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

std::string folderKey(std::string_view path) {
  std::string full;
  if (path.empty() || path.front() != '/') {
    full = workingDirectory();
    full.push_back('/');
  }
  full.append(path);

  // The parts are views into full, which must not change until the key is built. In the folder
  // /game, "a/./b/../C" becomes /game/a/C; a ".." at the root is ignored.
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string key;
  for (std::string_view part : parts) {
    key.push_back('/');
    key.append(part);
  }
  return key.empty() ? std::string("/") : key;
}

std::string parentFolder(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string foldCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

const CFolderListings::CListing& CFolderListings::listing(const std::string& key) {
  auto found = listings_.find(key);
  if (found != listings_.end()) return found->second;
  // The entry is made before the folder is opened, so a folder that cannot be read stays cached as
  // empty until it is forgotten.
  CListing& entry = listings_[key];
  if (DIR* dir = opendir(key.c_str())) {
    while (const dirent* item = readdir(dir)) {
      std::string name = item->d_name;
      if (name == "." || name == "..") continue;
      std::string folded = foldCase(name);
      auto [slot, inserted] = entry.byFolded.try_emplace(folded, name);
      // readdir has no fixed order, so the lowest name is kept to make the choice repeatable: of
      // "Data" and "DATA", the latter wins.
      if (!inserted && name < slot->second) slot->second = name;
      entry.exact.insert(std::move(name));
    }
    closedir(dir);
  }
  return entry;
}

// The pointer leads into the cache and holds only until that listing is forgotten or the cache
// cleared.
const std::string* CFolderListings::match(const std::string& key, const std::string& name) {
  const CListing& entry = listing(key);
  auto exact = entry.exact.find(name);
  if (exact != entry.exact.end()) return &*exact;
  auto folded = entry.byFolded.find(foldCase(name));
  return folded == entry.byFolded.end() ? nullptr : &folded->second;
}

}  // namespace platform::detail
