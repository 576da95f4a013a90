/*
 * Joins a layer name and a list type into one map key; a list asked for the first time starts
 * empty.
 */
#include "display/effect_lists.h"

CEffectLists::TList* CEffectLists::list(const std::string& messageLayer, const std::string& type) {
  if (type == "in" || type == "out" || type == "show" || type == "hide") return &lists_[messageLayer + '\n' + type];
  if (type == "backlog_down_in" || type == "backlog_down_out" || type == "backlog_up_in" || type == "backlog_up_out") {
    return &lists_[type];
  }
  return nullptr;
}
