#include "display/layer_event_commands.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "display/display_system.h"
#include "display/velmora_layer.h"
#include "script/handler_tag.h"
#include "script/module_host.h"

namespace {

// Whether a click and a rollover were taken by a handler without
// penetration in the current frame.
struct CEventFlags {
  bool clickHandled = false;
  bool rolloverHandled = false;
};

constexpr const char* kKindNames[ILayer::EVENT_KIND_COUNT] = {"click",  "rollover", "rollout",
                                                              "dragin", "drag",     "dragout"};

// -1 for a name that is none of the six.
int kindOf(const std::string& name) {
  const auto* found = std::find(std::begin(kKindNames), std::end(kKindNames), name);
  return found == std::end(kKindNames) ? -1 : static_cast<int>(found - std::begin(kKindNames));
}

bool isOn(const CScriptBlock& block, const char* key) { return block.has(key) && block.get(key) != "0"; }

ILayer::THandler makeHandler(IInterpreter& engine, const std::shared_ptr<CEventFlags>& flags, int kind,
                             const CScriptBlock& block) {
  CScriptBlock tag = handlerTag(engine, block);
  // A layer handler jumps unless it asks for a call.
  if ((tag.has("file") || tag.has("label")) && !tag.has("call")) tag.set("call", "0");
  bool* handled = nullptr;
  if (!isOn(block, "penetration")) {
    if (kind == ILayer::EVENT_CLICK) handled = &flags->clickHandled;
    if (kind == ILayer::EVENT_ROLLOVER) handled = &flags->rolloverHandled;
  }
  const std::string place = engine.where(block);
  IInterpreter* e = &engine;
  // The flags live as long as any handler that uses them.
  return [e, flags, handled, tag = std::move(tag), place]() {
    if (handled) {
      if (*handled) return;
      *handled = true;
    }
    e->callHandler(tag, place);
  };
}

// Drops from the replay list of a layer the lyevent tags of one type that
// match.
template <class TMatch>
void forgetLyevents(std::vector<CScriptBlock>& list, const std::string& type, TMatch match) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const CScriptBlock& recorded) {
                              return recorded.name() == "lyevent" && recorded.get("type") == type && match(recorded);
                            }),
             list.end());
}

void lyevent(IInterpreter& e, CDisplaySystem& display, const std::shared_ptr<CEventFlags>& flags,
             const CScriptBlock& block, bool replay) {
  const std::string id = block.get("id");
  const std::shared_ptr<CLayerSet> layer = display.getRoot().find(id);
  const std::string type = block.get("type");
  const int kind = kindOf(type);
  if (!layer || kind < 0) return;
  const std::string mode = block.get("mode");
  const bool wrapsImage = layer->getKind() == CLayerSet::KIND_LAYER;
  auto& recorded = display.layerReplay()[id];
  const auto any = [](const CScriptBlock&) { return true; };
  if (mode == "init" || mode == "reset") {
    layer->setHandler(kind, mode == "init" ? makeHandler(e, flags, kind, block) : ILayer::THandler());
    if (wrapsImage) layer->setHandlerEnabled(kind, true);
    if (replay) return;
    forgetLyevents(recorded, type, any);
    if (mode == "init") recorded.push_back(block);
  } else if (mode == "enable" || mode == "disable") {
    layer->setHandlerEnabled(kind, mode == "enable");
    if (replay) return;
    forgetLyevents(recorded, type, [](const CScriptBlock& tag) { return tag.get("mode") == "disable"; });
    if (mode == "disable") recorded.push_back(block);
  }
}

}  // namespace

void registerLayerEventCommands(CModuleHost& engine, CDisplaySystem& display) {
  auto flags = std::make_shared<CEventFlags>();
  engine.frameParticipants().add(FramePhase::Display, [flags](uint32_t) { *flags = CEventFlags{}; });
  CDisplaySystem* d = &display;
  for (int kind = 0; kind < ILayer::EVENT_KIND_COUNT; ++kind) {
    const std::string name = kKindNames[kind];
    engine.registerCommand("seton" + name, [d, flags, kind](IInterpreter& e, const CScriptBlock& block, bool replay) {
      const std::shared_ptr<CLayerSet> layer = d->getRoot().find(block.get("id"));
      if (!layer) return;
      layer->setHandler(kind, makeHandler(e, flags, kind, block));
      if (!replay) d->layerReplay()[block.get("id")].push_back(block);
    });
    engine.registerCommand("delon" + name, [d, kind](IInterpreter&, const CScriptBlock& block, bool replay) {
      const std::shared_ptr<CLayerSet> layer = d->getRoot().find(block.get("id"));
      if (!layer) return;
      layer->setHandler(kind, ILayer::THandler());
      if (!replay) d->layerReplay()[block.get("id")].push_back(block);
    });
  }
  engine.registerCommand("lyevent", [d, flags](IInterpreter& e, const CScriptBlock& block, bool replay) {
    lyevent(e, *d, flags, block, replay);
  });
}
