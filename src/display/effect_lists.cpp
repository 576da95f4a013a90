#include "display/effect_lists.h"

CEffectLists::TList* CEffectLists::list(const std::string& messageLayer, const std::string& type) {
  if (type == "in" || type == "out" || type == "show" || type == "hide") return &lists_[messageLayer + '\n' + type];
  if (type == "backlog_down_in" || type == "backlog_down_out" || type == "backlog_up_in" || type == "backlog_up_out") {
    return &lists_[type];
  }
  return nullptr;
}

std::map<std::string, CEffectLists::TList> CEffectLists::layerLists(const std::string& type) const {
  std::map<std::string, TList> lists;
  for (const auto& [key, list] : lists_) {
    const std::size_t cut = key.rfind('\n');
    if (cut != std::string::npos && key.compare(cut + 1, std::string::npos, type) == 0 && !list.empty()) {
      lists.emplace(key.substr(0, cut), list);
    }
  }
  return lists;
}

void CEffectLists::setLayerLists(const std::string& type, const std::map<std::string, TList>& lists) {
  for (auto it = lists_.begin(); it != lists_.end();) {
    const std::size_t cut = it->first.rfind('\n');
    if (cut != std::string::npos && it->first.compare(cut + 1, std::string::npos, type) == 0) it = lists_.erase(it);
    else ++it;
  }
  for (const auto& [layer, list] : lists) lists_[layer + '\n' + type] = list;
}
