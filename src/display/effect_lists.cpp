/*
 * Keeps the effect lists of all message layers and of the backlog in one map, told apart by the
 * form of the key. list hands out a pointer into that map, making an empty entry on first use,
 * while layerLists and setLayerLists copy out and replace one type across all layers.
 */
#include "display/effect_lists.h"

namespace {

// A message layer's list is kept under "<layer>\n<type>"; the layer part
// of such a key for this type, or false for any other key.
bool layerOfKey(const std::string& key, const std::string& type, std::string& layer) {
  // Backlog keys hold no newline, so they are turned away here.
  const std::size_t cut = key.rfind('\n');
  if (cut == std::string::npos || key.compare(cut + 1, std::string::npos, type) != 0) return false;
  layer = key.substr(0, cut);
  return true;
}

}  // namespace

CEffectLists::TList* CEffectLists::list(const std::string& messageLayer, const std::string& type) {
  if (type == "in" || type == "out" || type == "show" || type == "hide") return &lists_[messageLayer + '\n' + type];
  if (type == "backlog_down_in" || type == "backlog_down_out" || type == "backlog_up_in" || type == "backlog_up_out") {
    return &lists_[type];
  }
  return nullptr;
}

std::map<std::string, CEffectLists::TList> CEffectLists::layerLists(const std::string& type) const {
  std::map<std::string, TList> lists;
  std::string layer;
  for (const auto& [key, list] : lists_) {
    if (!list.empty() && layerOfKey(key, type, layer)) lists.emplace(layer, list);
  }
  return lists;
}

void CEffectLists::setLayerLists(const std::string& type, const std::map<std::string, TList>& lists) {
  std::string layer;
  // Layers absent from lists lose theirs of this type, and pointers that list gave out for it
  // dangle from here on.
  std::erase_if(lists_, [&](const auto& entry) { return layerOfKey(entry.first, type, layer); });
  for (const auto& [name, list] : lists) lists_[name + '\n' + type] = list;
}
