#pragma once
// The appearance and disappearance effects that scetween describes: per
// message layer the lists in, out, show and hide, and the backlog's four
// lists. Text layers and the backlog turn each record into one tween per
// character (or per block). Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "timing/easing.h"

struct CTweenInfo {
  static constexpr int32_t PARAM_NONE = 6;
  int32_t param = PARAM_NONE;  // 0 left, 1 top, 2 alpha, 3 xscale, 4 yscale, 5 rotate
  bool entire = false;         // moves a whole block instead of each character
  int32_t easing = kEasingUnset;
  int32_t diff = 0;   // added to the property (16.16 for the scales)
  int32_t time = 0;   // ms
  int32_t delay = 0;  // ms per unit of display order
  bool randomdelay = false;
  int32_t yoyo = 0;
  bool out = false;  // a disappearance
};

class CEffectLists {
 public:
  using TList = std::vector<CTweenInfo>;
  // The list of a type ("in", "out", "show", "hide" of a message layer;
  // "backlog_down_in" ... of the backlog, whatever the layer); null for
  // other types.
  TList* list(const std::string& messageLayer, const std::string& type);
  // Every message layer's list of one of the types in, out, show and hide.
  std::map<std::string, TList> layerLists(const std::string& type) const;
  void setLayerLists(const std::string& type, const std::map<std::string, TList>& lists);
  // No list holds a record (a new game).
  void clear() { lists_.clear(); }

 private:
  std::map<std::string, TList> lists_;
};
