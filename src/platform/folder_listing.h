#pragma once
// Private to platform/: the cache of folder listings behind nativePath's
// case-insensitive matching.

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace platform::detail {

// Folder paths as cache keys: absolute (relative ones are taken against the
// current directory), with empty and "." components dropped and ".." taken
// lexically, so that every spelling of one folder reaches one entry.
std::string folderKey(std::string_view path);

// The folder part of a path ("a/b" → "a", "b" → ".", "/b" → "/"), trailing
// separators ignored.
std::string parentFolder(std::string_view path);

// Lower-cases ASCII letters only: UTF-8 never uses ASCII bytes inside a
// multi-byte character, so the other bytes pass unchanged.
std::string foldCase(std::string_view name);

class CFolderListings {
 public:
  // The entry of the folder `key` (from folderKey) named `name`: the exact
  // name when present, else the one equal to it after foldCase (the lowest in
  // byte order when several are). nullptr when there is none. A folder is
  // read once; an unreadable one is remembered as empty.
  const std::string* match(const std::string& key, const std::string& name);

  void forget(const std::string& key) { listings_.erase(key); }
  void clear() { listings_.clear(); }

 private:
  struct CListing {
    std::unordered_map<std::string, std::string> byFolded;  // folded → on disk
    std::unordered_set<std::string> exact;                  // on-disk names
  };
  const CListing& listing(const std::string& key);

  std::unordered_map<std::string, CListing> listings_;
};

}  // namespace platform::detail
