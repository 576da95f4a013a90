/*
 * Keeps typed values under text keys in a single shared store. Setters overwrite whatever the key
 * held, and getters go through one template that gives an empty value when key or type does not
 * match.
 */
#include "config/dynamic_variables.h"

#include <memory>

namespace {
std::unique_ptr<CDynamicVariables>& slot() {
  static std::unique_ptr<CDynamicVariables> store;
  return store;
}
}  // namespace

CDynamicVariables& CDynamicVariables::instance() {
  auto& store = slot();
  if (!store) store = std::make_unique<CDynamicVariables>();
  return *store;
}

// References from instance() end here. A later instance() call makes a new, empty store.
void CDynamicVariables::destroy() { slot().reset(); }

// Assigning also changes the stored type: after setInt on the same key, getBool reads false.
void CDynamicVariables::setBool(const std::string& key, bool value) { values_[key] = value; }
void CDynamicVariables::setInt(const std::string& key, int32_t value) { values_[key] = value; }
void CDynamicVariables::setString(const std::string& key, const std::string& value) { values_[key] = value; }
void CDynamicVariables::setMap(const std::string& key, const TextMap& value) { values_[key] = value; }

template <typename T>
T CDynamicVariables::get(const std::string& key) const {
  // find adds nothing, so reading an absent key leaves has() false.
  auto it = values_.find(key);
  if (it == values_.end()) return T{};
  // No conversion takes place: an integer 1 read with getBool gives false.
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return T{};
}

bool CDynamicVariables::getBool(const std::string& key) const { return get<bool>(key); }
int32_t CDynamicVariables::getInt(const std::string& key) const { return get<int32_t>(key); }
std::string CDynamicVariables::getString(const std::string& key) const { return get<std::string>(key); }
CDynamicVariables::TextMap CDynamicVariables::getMap(const std::string& key) const { return get<TextMap>(key); }
