/*
 * Keeps script variables in an ordered map. Reading an absent name gives 0 or the empty text
 * without creating it. The getters go through the virtual find, so an override of that changes
 * them too.
 */
#include "script/variables.h"

CVariant* CVariables::find(const std::string& name) {
  const auto found = variables_.find(name);
  return found == variables_.end() ? nullptr : &found->second;
}

std::int32_t CVariables::getInt(const std::string& name) {
  const CVariant* value = find(name);
  return value ? value->getInt() : 0;
}

std::string CVariables::getString(const std::string& name) {
  const CVariant* value = find(name);
  return value ? value->getString() : std::string();
}

void CVariables::setInt(const std::string& name, std::int32_t number) { variables_[name].setInt(number); }

void CVariables::setString(const std::string& name, const std::string& text) { variables_[name].setString(text); }

void CVariables::remove(const std::string& name) {
  if (name.empty()) {
    variables_.clear();
    return;
  }
  if (variables_.erase(name) != 0) return;
  const std::string prefix = name + ".";
  // Names that share a prefix lie side by side in the map, so the loop can stop at the first other
  // one: f.list.0 goes, f.listing stays.
  auto member = variables_.lower_bound(prefix);
  while (member != variables_.end() && member->first.compare(0, prefix.size(), prefix) == 0)
    member = variables_.erase(member);
}
