#pragma once
// The text styles a game's scripts work on: the default style, one font
// stack per message layer, the current style of each message layer and the
// text commands recorded on each layer's page. Keyed by message layer name
// ("" is the layer before any is chosen). Main thread only.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "script/script_block.h"
#include "text/text_property.h"

class CFontState {
 public:
  // The state of a newly initialised game: the default style from the field
  // defaults, no stacks but those of "" and "backlog", each seeded with the
  // default style.
  void reset(int encoding);

  CFontProperty& defaultStyle() { return default_; }
  // The stack of the layer; an empty one is made for a new name.
  std::deque<CFontProperty>& stack(const std::string& layer) { return stacks_[layer]; }
  const std::map<std::string, std::deque<CFontProperty>>& stacks() const { return stacks_; }
  // The style text printed on the layer uses; the default style for a layer
  // that has none yet.
  CTextLayerProperty& currentStyle(const std::string& layer);
  // The layer's font stack as its page began: a copy of its stack taken
  // at each new page; the stack itself for a layer whose page has not
  // been marked.
  const std::deque<CFontProperty>& pageStart(const std::string& layer);
  // A new page of the layer begins with its stack as it is now.
  void markPageStart(const std::string& layer) { pageStart_[layer] = stacks_[layer]; }
  std::map<std::string, std::deque<CFontProperty>>& pageStarts() { return pageStart_; }
  // The text commands run on the layer since its page began.
  std::vector<CScriptBlock>& replay(const std::string& layer) { return replay_[layer]; }
  std::map<std::string, std::vector<CScriptBlock>>& replays() { return replay_; }

 private:
  CFontProperty default_;
  std::map<std::string, std::deque<CFontProperty>> stacks_;
  std::map<std::string, CTextLayerProperty> current_;
  std::map<std::string, std::vector<CScriptBlock>> replay_;
  std::map<std::string, std::deque<CFontProperty>> pageStart_;
};
