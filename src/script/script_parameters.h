#pragma once
// The parameters of one script command: name → value, kept as one small
// vector sorted by name in byte order. A command has a handful of
// parameters, so a search in a contiguous run beats a tree of separately
// allocated nodes, and a parsed script holds hundreds of thousands of them.
//
// The interface is the part of a map that callers use: look-up by any text
// without making a string of it, iteration in name order with assignable
// values, insertion and erasure by name.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/tagged_archive.h"

class CScriptParameters {
 public:
  using key_type = std::string;
  using mapped_type = std::string;
  using value_type = std::pair<std::string, std::string>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  CScriptParameters() = default;
  // A repeated name keeps its first value, as in a map built from a list.
  CScriptParameters(std::initializer_list<value_type> entries);

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Room for `count` entries without growing.
  void reserve(std::size_t count) { entries_.reserve(count); }

  iterator find(std::string_view key);
  const_iterator find(std::string_view key) const;
  std::size_t count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
  // The value of `key`, added empty when absent.
  std::string& operator[](std::string_view key);
  // Sets `key` to `value`; true when the key was new.
  std::pair<iterator, bool> insert_or_assign(std::string key, std::string value);
  // Adds `key` with `value` unless the key is present; true when added.
  std::pair<iterator, bool> emplace(std::string key, std::string value);
  std::size_t erase(std::string_view key);
  void clear() { entries_.clear(); }

  bool operator==(const CScriptParameters& other) const = default;

 private:
  // The first entry whose name is not below `key`.
  iterator lowerBound(std::string_view key);
  const_iterator lowerBound(std::string_view key) const;

  std::vector<value_type> entries_;
};

// Saved and loaded in the archive's map form: a count, then name and value
// pairs.
template <> struct tagged_archive_detail::TIsMap<CScriptParameters> : std::true_type {};
