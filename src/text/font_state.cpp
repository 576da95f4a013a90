/*
 * Sets up the style state and fills it on demand: a layer without a style gets a copy of the
 * default at its first lookup, and that copy does not follow later changes to the default.
 */
#include "text/font_state.h"

void CFontState::reset(int encoding) {
  default_ = CTextLayerProperty::defaults(encoding);
  stacks_.clear();
  current_.clear();
  replay_.clear();
  pageStart_.clear();
  stacks_[""].push_back(default_);
  stacks_["backlog"].push_back(default_);
}

const std::deque<CFontProperty>& CFontState::pageStart(const std::string& layer) {
  const auto found = pageStart_.find(layer);
  return found != pageStart_.end() ? found->second : stacks_[layer];
}

CTextLayerProperty& CFontState::currentStyle(const std::string& layer) {
  auto it = current_.find(layer);
  if (it == current_.end()) it = current_.emplace(layer, default_).first;
  return it->second;
}
