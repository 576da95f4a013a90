#pragma once
// The texts of one parsed script: command names, parameter keys and values
// and runs of text, copied into a few large chunks instead of one heap
// allocation each. Blocks made by the parser keep views into the store and
// share its ownership, so a copied block stays valid after the parsed script
// is gone. A store only grows; nothing in it moves or is freed before the
// store itself.
//
// Names repeat (a scenario uses a few dozen commands): each distinct name is
// held once as a std::string, which blocks hand out by reference.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// One parameter of a stored block: two views into the store.
struct CStoredParameter {
  const char* keyData;
  const char* valueData;
  std::uint32_t keySize;
  std::uint32_t valueSize;

  std::string_view key() const { return {keyData, keySize}; }
  std::string_view value() const { return {valueData, valueSize}; }
};

// A parameter as the scanner read it: views valid for the call only.
using TTagEntry = std::pair<std::string_view, std::string_view>;

class CScriptStore {
 public:
  CScriptStore() = default;
  CScriptStore(const CScriptStore&) = delete;
  CScriptStore& operator=(const CScriptStore&) = delete;

  // The one string equal to `name`; the reference lives as long as the store.
  const std::string& intern(std::string_view name);
  // A copy of `text` in the store.
  std::string_view keep(std::string_view text);
  // The parameters `written`, in a tag's order, as a block stores them:
  // sorted by key in byte order, a repeated key holding its last value.
  std::span<const CStoredParameter> keepParameters(std::span<const TTagEntry> written);

 private:
  // `size` bytes at a multiple of `alignment` (a power of two no larger than
  // that of new char[]).
  char* room(std::size_t size, std::size_t alignment);

  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  char* limit_ = nullptr;
  std::size_t nextChunkSize_ = 4096;
  // Interned names; the map's views point into the strings of the deque,
  // which never move.
  std::deque<std::string> names_;
  std::unordered_map<std::string_view, const std::string*> nameIndex_;
};
