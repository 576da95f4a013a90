#pragma once
// The commands that built each layer, by layer id: what a saved game runs
// again to rebuild the tree. How each command is kept is in
// layer_keeping.h.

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
  // Forgets the layer at the dotted id and every layer inside it; the
  // empty id, every layer.
  void forget(const std::string& id) {
    if (id.empty()) {
      records_.clear();
      return;
    }
    const std::string inside = id + ".";
    for (auto at = records_.lower_bound(id); at != records_.end();) {
      if (at->first == id || at->first.starts_with(inside)) at = records_.erase(at);
      else if (at->first.compare(0, id.size(), id) == 0) ++at;
      else break;
    }
  }
  void clear() { records_.clear(); }

 private:
  TRecords records_;
};
