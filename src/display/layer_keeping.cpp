/*
 * Boils layer commands down to the records a saved game replays: a command that rebuilds or
 * removes a layer drops what came before, property changes fold into one lyprop, and finite tweens
 * shrink to the value they end at. keepLayerCommand picks the rule by tag name and leaves the
 * harder cases to the helpers above it.
 */
#include "display/layer_keeping.h"

#include <algorithm>
#include <string>
#include <vector>

#include "display/layer_replay.h"
#include "script/command_declaration.h"
#include "script/script_block.h"

namespace {

// Merging goes key by key: left=10 top=5 followed by left=20 leaves left=20 top=5, at the old
// place in the list.
void mergeProperties(std::vector<CScriptBlock>& list, const CScriptBlock& lyprop) {
  for (CScriptBlock& kept : list) {
    if (kept.name() != "lyprop") continue;
    for (const auto& [key, value] : lyprop.parameters()) kept.set(key, value);
    return;
  }
  list.push_back(lyprop);
}

void keepTween(CLayerReplay& records, const CArguments& command) {
  const CScriptBlock& block = command.block();
  const std::string id = command.text("id");
  const CTweenRepeats repeats = tweenRepeats(command);
  if (repeats.loops == -1 || repeats.yoyos == -1 || command.on("delete")) {
    records[id].push_back(block);
    return;
  }
  // Loading restores the state the tween ends in.
  CScriptBlock end;
  end.setName("lyprop");
  end.set("id", id);
  // An odd number of yoyos ends back at the start: yoyo=1 keeps from, yoyo=2 keeps to. With loops
  // the end is to.
  end.set(block.get("param"), block.get(repeats.loops == 0 && repeats.yoyos % 2 != 0 ? "from" : "to"));
  mergeProperties(records[id], end);
}

void forgetTweens(CLayerReplay& records, const std::string& id) {
  // Uses find because operator[] would leave an empty list behind for an unknown id.
  const auto found = records.records().find(id);
  if (found == records.records().end()) return;
  std::erase_if(found->second, [](const CScriptBlock& kept) { return kept.name() == "lytween"; });
}

void keepLyevent(CLayerReplay& records, const CArguments& command) {
  const std::string type = command.text("type");
  const std::string mode = command.text("mode");
  std::vector<CScriptBlock>& list = records[command.text("id")];
  const bool handlerMode = mode == "init" || mode == "reset";
  std::erase_if(list, [&](const CScriptBlock& kept) {
    // init and reset drop the type's whole history; other modes drop only an earlier disable, so a
    // kept init stays ahead of the new one.
    return kept.name() == "lyevent" && kept.get("type") == type && (handlerMode || kept.get("mode") == "disable");
  });
  if (mode == "init" || mode == "disable") list.push_back(command.block());
}

}  // namespace

CTweenRepeats tweenRepeats(const CArguments& command) {
  if (command.has("loop")) return {command.integer("loop"), 0};
  if (command.has("repeat")) return {command.integer("repeat"), 0};
  return {0, command.integer("yoyo")};
}

void keepLayerCommand(CLayerReplay& records, const CArguments& command) {
  const CScriptBlock& block = command.block();
  const std::string& name = block.name();
  const std::string id = command.text("id");
  if (name == "lydel" || name == "animedel") {
    records.forget(id);
  } else if (name == "lyc" || name == "video" || (name == "anime" && command.text("mode") == "init")) {
    records.forget(id);
    records[id].push_back(block);
  } else if (name == "lyprop") {
    mergeProperties(records[id], block);
  } else if (name == "lytween") {
    keepTween(records, command);
  } else if (name == "lytweendel") {
    forgetTweens(records, id);
  } else if (name == "lyevent") {
    keepLyevent(records, command);
  } else {
    records[id].push_back(block);
  }
}
