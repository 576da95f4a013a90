// var_exist, delete, array, implode, explode, random.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "script/var_call.h"
#include "script/velmora_variables.h"
#include "storage/encoding.h"

void varExist(CVarCall& call) {
  const std::string target = call.text("target");
  CVelmoraVariables& store = call.variables();
  bool exists = false;
  if (call.flag("local")) {
    CVelmoraVariables* scope = store.topScope();
    exists = scope && scope->variables().count(target) != 0;
  } else {
    exists = store.find(target) != nullptr;
  }
  call.setInt(call.name(), exists ? 1 : 0);
}

void varDelete(CVarCall& call) { call.variables().remove(call.name()); }

void varArray(CVarCall& call) { call.setInt(call.name() + ".size", 0); }

namespace {

// The largest i < limit for which `prefix` + i names a variable of `map`,
// plus one; 0 when there is none. Only the canonical decimal form counts
// ("3", not "03"), as the elements are written.
std::size_t elementsBefore(const CVariables::TMap& map, const std::string& prefix, std::size_t limit) {
  std::size_t count = 0;
  for (auto entry = map.lower_bound(prefix); entry != map.end() && entry->first.compare(0, prefix.size(), prefix) == 0; ++entry) {
    const std::string_view index = std::string_view(entry->first).substr(prefix.size());
    if (index.empty() || index.size() > 10 || (index.size() > 1 && index[0] == '0')) continue;
    if (!std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    const std::size_t value = std::stoull(std::string(index));
    if (value < limit) count = std::max(count, value + 1);
  }
  return count;
}

}  // namespace

void varImplode(CVarCall& call) {
  if (!call.has("source")) return;
  const std::string source = call.text("source");
  const std::string delimiter = call.text("delimiter");
  CVelmoraVariables& store = call.variables();
  // Elements past the last one that exists would only add empty texts, and a
  // size such as 2000000000 must not run away: the join stops there.
  const std::int32_t size = store.getInt(source + ".size");
  if (size <= 0) {
    call.setString(call.name(), std::string());
    return;
  }
  const std::string prefix = source + ".";
  std::size_t count = elementsBefore(store.variables(), prefix, static_cast<std::size_t>(size));
  if (CVelmoraVariables* scope = store.topScope()) count = std::max(count, elementsBefore(scope->variables(), prefix, static_cast<std::size_t>(size)));
  std::string joined;
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) joined += delimiter;
    joined += store.getString(prefix + std::to_string(i));
  }
  call.setString(call.name(), joined);
}

void varExplode(CVarCall& call) {
  if (!call.has("source")) return;
  const std::string source = call.text("source");
  const std::string delimiter = call.text("delimiter");
  const std::string escape = call.text("escape");
  std::vector<std::string> elements(1);
  std::size_t i = 0;
  // The comma form of commands is Shift_JIS-aware whatever the game's
  // encoding, and explode is its reader.
  while (i < source.size()) {
    const char byte = source[i];
    if (escape.find(byte) != std::string::npos) {
      ++i;
      if (i < source.size() && source[i] != '\n') {
        const std::size_t length = characterLength(source, i, ENCODING_SHIFT_JIS);
        elements.back().append(source, i, length);
        i += length;
      }
      continue;
    }
    if (!delimiter.empty() && source.compare(i, delimiter.size(), delimiter) == 0) {
      elements.emplace_back();
      i += delimiter.size();
      continue;
    }
    const std::size_t length = characterLength(source, i, ENCODING_SHIFT_JIS);
    elements.back().append(source, i, length);
    i += length;
  }
  call.setArray(call.name(), elements);
}

void varRandom(CVarCall& call) {
  const std::int64_t r = drawEngineRandom(call.context().random);
  if (!call.has("min") || !call.has("max")) {
    // Exactly one bound has no meaning of its own; it draws as if none were given.
    call.setInt(call.name(), static_cast<std::int32_t>(r));
    return;
  }
  const std::int64_t low = call.integer("min");
  const std::int64_t span = static_cast<std::int64_t>(call.integer("max")) - low + 1;
  if (span == 0) return;  // max = min - 1: an empty range
  call.setInt(call.name(), static_cast<std::int32_t>(static_cast<std::uint32_t>(low + r % span)));
}
