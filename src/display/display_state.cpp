#include "display/display_state.h"

#include "display/display_service.h"
#include "display/display_system.h"
#include "display/layer_replay.h"
#include "script/interpreter.h"

namespace {

constexpr uint32_t kLayerRecordsTag = 26;

bool createsLayer(const CScriptBlock& block) {
  return block.name() == "lyc" || block.name() == "anime" || block.name() == "video";
}

}  // namespace

void CDisplayState::reset() {
  display_.displaySystem().layerReplay().clear();
  if (started_) display_.resetScene();
  started_ = true;
}

void CDisplayState::sync(CStateSync& sync, SaveSection section) {
  if (section == SaveSection::LayerRecords) sync.field(kLayerRecordsTag, display_.displaySystem().layerReplay().records());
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
      if (createsLayer(command) == creating) interpreter_.execute(command, true);
    }
  }
}
