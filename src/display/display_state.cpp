/*
 * Resets, saves and reloads the display's share of a game. Layers are kept as the commands that
 * built them, so a load first reads the records in sync and then has restore run them again,
 * ending with the page flip of the Refresh phase. Saving and loading share one path through
 * sync.field: the data is filled in beforehand when saving and taken over afterwards when loading.
 */
#include "display/display_state.h"

#include <any>
#include <map>
#include <string>
#include <vector>

#include "display/display_service.h"
#include "display/display_system.h"
#include "display/effect_lists.h"
#include "display/layer_replay.h"
#include "script/interpreter.h"

namespace {

// The same tag writes and reads the field, so a changed number no longer matches slots written
// before.
constexpr uint32_t kLayerRecordsTag = 26;

// The effect lists of the message layers, each type under its tag.
struct CEffectTag {
  uint32_t tag;
  const char* type;
};
constexpr CEffectTag kEffectTags[] = {{13, "in"}, {14, "out"}, {59, "show"}, {60, "hide"}};
// The backlog's four lists, by type, under a tag of their own.
constexpr uint32_t kBacklogEffectsTag = 78;
constexpr const char* kBacklogTypes[] = {"backlog_down_in", "backlog_down_out", "backlog_up_in", "backlog_up_out"};

std::vector<std::any> dynamicRecords(const CEffectLists::TList& list) {
  return std::vector<std::any>(list.begin(), list.end());
}

// A record that does not hold a CTweenInfo is skipped and the rest keep their order: three records
// with a foreign one in the middle give a list of two.
CEffectLists::TList effectRecords(const std::vector<std::any>& records) {
  CEffectLists::TList list;
  for (const std::any& record : records) {
    if (const CTweenInfo* info = std::any_cast<CTweenInfo>(&record)) list.push_back(*info);
  }
  return list;
}

// One type's lists; each record a dynamic value its serializer writes.
void syncEffectLists(CStateSync& sync, CEffectLists& effects, const CEffectTag& each) {
  std::map<std::string, std::vector<std::any>> lists;
  if (!sync.loading()) {
    for (const auto& [layer, list] : effects.layerLists(each.type)) lists[layer] = dynamicRecords(list);
  }
  sync.field(each.tag, lists);
  // Saving ends here, since the map was only a copy of the live lists.
  if (!sync.loading()) return;
  std::map<std::string, CEffectLists::TList> read;
  for (const auto& [layer, records] : lists) read[layer] = effectRecords(records);
  effects.setLayerLists(each.type, read);
}

void syncBacklogEffects(CStateSync& sync, CEffectLists& effects) {
  std::map<std::string, std::vector<std::any>> lists;
  if (!sync.loading()) {
    for (const char* type : kBacklogTypes) {
      // Backlog lists sit under the empty layer name, and empty ones are left out of the slot.
      if (const CEffectLists::TList* list = effects.list("", type); list && !list->empty()) lists[type] = dynamicRecords(*list);
    }
  }
  sync.field(kBacklogEffectsTag, lists);
  if (!sync.loading()) return;
  for (const char* type : kBacklogTypes) {
    const auto found = lists.find(type);
    // A type absent from the slot keeps its current list, so the lists should be empty before a
    // load, as reset() leaves them.
    if (found != lists.end()) *effects.list("", type) = effectRecords(found->second);
  }
}

bool createsLayer(const CScriptBlock& block) {
  return block.name() == "lyc" || block.name() == "anime" || block.name() == "video";
}

}  // namespace

void CDisplayState::reset() {
  display_.displaySystem().layerReplay().clear();
  if (CEffectLists* effects = display_.effectLists()) effects->clear();
  if (started_) display_.resetScene();
  started_ = true;
}

void CDisplayState::sync(CStateSync& sync, SaveSection section) {
  // The replay's own records are passed, so a load fills them in place for restore() to read.
  if (section == SaveSection::LayerRecords) sync.field(kLayerRecordsTag, display_.displaySystem().layerReplay().records());
  CEffectLists* effects = display_.effectLists();
  if (section != SaveSection::EffectDefinitions || !effects) return;
  for (const CEffectTag& each : kEffectTags) syncEffectLists(sync, *effects, each);
  syncBacklogEffects(sync, *effects);
}

void CDisplayState::restore(RestorePhase phase) {
  if (phase == RestorePhase::Refresh) {
    // What the commands built is what the loaded game shows.
    display_.showBackPage();
    return;
  }
  if (phase != RestorePhase::LayerCreation && phase != RestorePhase::LayerCommands) return;
  const bool creating = phase == RestorePhase::LayerCreation;
  // The commands run in replay record nothing, so the records stay as read.
  const CLayerReplay::TRecords records = display_.displaySystem().layerReplay().records();
  for (const auto& [id, commands] : records) {
    for (const CScriptBlock& command : commands) {
      // Each command runs in exactly one of the two passes. With "lyc" recorded for two layers,
      // both run in the creation pass before any other command of either layer, so a later command
      // can refer to the other layer.
      if (createsLayer(command) == creating) interpreter_.execute(command, true);
    }
  }
}
