/*
 * Keeps name and value pairs in one vector, sorted by name, with each name present once. Look-ups
 * binary-search for the first name not below the key, and a new entry goes in at that same spot,
 * so the order holds without sorting. Adding or erasing shifts later entries, so iterators and
 * references taken earlier may no longer be valid.
 */
#include "script/script_parameters.h"

#include <algorithm>

namespace {

bool nameBelow(const CScriptParameters::value_type& entry, std::string_view key) {
  return std::string_view(entry.first) < key;
}

}  // namespace

CScriptParameters::CScriptParameters(std::initializer_list<value_type> entries) {
  entries_.reserve(entries.size());
  // Going through emplace sorts a list given in any order and lets the first of two equal names
  // win.
  for (const value_type& entry : entries) emplace(entry.first, entry.second);
}

CScriptParameters::iterator CScriptParameters::lowerBound(std::string_view key) {
  return std::lower_bound(entries_.begin(), entries_.end(), key, nameBelow);
}

CScriptParameters::const_iterator CScriptParameters::lowerBound(std::string_view key) const {
  return std::lower_bound(entries_.begin(), entries_.end(), key, nameBelow);
}

CScriptParameters::iterator CScriptParameters::find(std::string_view key) {
  const iterator at = lowerBound(key);
  // lowerBound may stop at a larger name or at the end, so the equality test decides: among "a"
  // and "c", a search for "b" stops at "c" and yields end().
  return at != entries_.end() && at->first == key ? at : entries_.end();
}

CScriptParameters::const_iterator CScriptParameters::find(std::string_view key) const {
  const const_iterator at = lowerBound(key);
  return at != entries_.end() && at->first == key ? at : entries_.end();
}

std::string& CScriptParameters::operator[](std::string_view key) {
  const iterator at = lowerBound(key);
  if (at != entries_.end() && at->first == key) return at->second;
  return entries_.emplace(at, std::string(key), std::string())->second;
}

std::pair<CScriptParameters::iterator, bool> CScriptParameters::insert_or_assign(std::string key, std::string value) {
  // Parsed tags mostly name their parameters in order: try the end first.
  const iterator at = entries_.empty() || entries_.back().first < key ? entries_.end() : lowerBound(key);
  // A key above the last name arrives with at equal to end(), so that test must come before
  // at->first is read.
  if (at != entries_.end() && at->first == key) {
    at->second = std::move(value);
    return {at, false};
  }
  return {entries_.emplace(at, std::move(key), std::move(value)), true};
}

std::pair<CScriptParameters::iterator, bool> CScriptParameters::emplace(std::string key, std::string value) {
  const iterator at = lowerBound(key);
  if (at != entries_.end() && at->first == key) return {at, false};
  return {entries_.emplace(at, std::move(key), std::move(value)), true};
}

std::size_t CScriptParameters::erase(std::string_view key) {
  const iterator at = find(key);
  if (at == entries_.end()) return 0;
  entries_.erase(at);
  return 1;
}
