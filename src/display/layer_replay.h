#pragma once
// The commands that built each layer, by layer id: what a saved game runs
// again to rebuild the tree. Each layer command keeps its own recording
// rule (lyc replaces its id's list, lyprop merges into the first lyprop,
// the event and tween commands append, lydel erases).

#include <map>
#include <string>
#include <vector>

#include "script/script_block.h"

class CLayerReplay {
 public:
  using TRecords = std::map<std::string, std::vector<CScriptBlock>>;

  // The list of the id; an empty one is made for a new id.
  std::vector<CScriptBlock>& operator[](const std::string& id) { return records_[id]; }
  TRecords& records() { return records_; }
  void erase(const std::string& id) { records_.erase(id); }
  void clear() { records_.clear(); }

 private:
  TRecords records_;
};
