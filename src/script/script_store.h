#pragma once
// The texts of one parsed script: command names, parameter keys and values
// and runs of text, in a few large chunks instead of one heap allocation
// each. A store may share the script's own bytes: a text that lies within
// them is kept as a view, with no copy. Blocks made by the parser keep views
// into the store and share its ownership, so a copied block stays valid after the parsed script
// is gone. A store only grows; nothing in it moves or is freed before the
// store itself.
//
// Names repeat (a scenario uses a few dozen commands): each distinct name is
// held once as a std::string, which blocks hand out by reference.
//
// A store counts its holders (the parser and every block that reads from
// it) and deletes itself when the last one lets go; the count is atomic, so
// blocks may be copied and dropped on any thread.

#include <atomic>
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

#include "platform/page_memory.h"

// One parameter of a stored block: two views into the store.
struct CStoredParameter {
  const char* keyData;
  const char* valueData;
  std::uint32_t keySize;
  std::uint32_t valueSize;

  std::string_view key() const { return {keyData, keySize}; }
  std::string_view value() const { return {valueData, valueSize}; }
};

class CScriptStore;

// A name in the store, and the store it belongs to.
struct CStoredName {
  std::string text;
  CScriptStore* store;
};

// A block's name and parameters in the store; the parameters follow the
// header.
struct CStoredBlock {
  const CStoredName* name;
  std::uint32_t count;

  std::span<const CStoredParameter> parameters() const {
    return {reinterpret_cast<const CStoredParameter*>(this + 1), count};
  }
};

// A parameter as the scanner read it: views valid for the call only.
using TTagEntry = std::pair<std::string_view, std::string_view>;

class CScriptStore {
 public:
  // A new store with one holder, the caller.
  static CScriptStore* create() { return new CScriptStore(); }
  CScriptStore(const CScriptStore&) = delete;
  CScriptStore& operator=(const CScriptStore&) = delete;

  void retain() { references_.fetch_add(1, std::memory_order_relaxed); }
  // Deletes the store when this was the last holder.
  void release() {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  // For a unique_ptr held by the creator.
  struct CRelease {
    void operator()(CScriptStore* store) const { store->release(); }
  };

  // Texts inside `source` are kept as views of it from now on.
  void shareSource(std::shared_ptr<const std::string> source);
  // `text` as the store holds it: a view of the shared source when it lies
  // within it, else a copy.
  std::string_view keep(std::string_view text);
  // A block named `name` with the parameters `written` (in a tag's order),
  // stored sorted by key in byte order, a repeated key holding its last
  // value. Blocks without parameters share one header per name.
  const CStoredBlock& keepBlock(std::string_view name, std::span<const TTagEntry> written);

 private:
  CScriptStore() = default;
  ~CScriptStore() = default;

  // `size` bytes at a multiple of `alignment` (a power of two no larger than
  // that of malloc).
  char* room(std::size_t size, std::size_t alignment);

  std::atomic<std::size_t> references_{1};
  std::shared_ptr<const std::string> source_;
  std::deque<platform::CPages> chunks_;
  char* next_ = nullptr;
  char* limit_ = nullptr;
  std::size_t nextChunkSize_ = 4096;
  // Each distinct name once, with the header of its blocks without
  // parameters. The map's views point into the strings of the deque, which
  // never move.
  struct CName {
    CStoredName name;
    CStoredBlock bare;
  };
  const CName& intern(std::string_view name);
  std::deque<CName> names_;
  std::unordered_map<std::string_view, const CName*> nameIndex_;
};
