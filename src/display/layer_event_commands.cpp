/*
 * Attaches script handlers to layer events and takes them off again. Registration creates one
 * flags object that the frame participant and the handlers share. A command looks its layer up by
 * id, makeHandler turns the tag into a closure, and the layer stores it under the number of the
 * event kind; once raised, the closure has the interpreter run the tag. The interpreter and the
 * display system are held by plain pointer, so both must outlive what is registered here.
 */
#include "display/layer_event_commands.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "display/display_declarations.h"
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

// The position of a name is the kind number handed to the layer, so this order must follow the
// EVENT_ constants of ILayer.
constexpr const char* kKindNames[ILayer::EVENT_KIND_COUNT] = {"click",  "rollover", "rollout",
                                                              "dragin", "drag",     "dragout"};

// -1 for a name that is none of the six.
int kindOf(const std::string& name) {
  // Comparing with a std::string compares characters, not pointers; "drag" is found at position 4.
  const auto* found = std::find(std::begin(kKindNames), std::end(kKindNames), name);
  return found == std::end(kKindNames) ? -1 : static_cast<int>(found - std::begin(kKindNames));
}

ILayer::THandler makeHandler(IInterpreter& engine, const std::shared_ptr<CEventFlags>& flags, int kind,
                             const CArguments& arguments) {
  const CScriptBlock& block = arguments.block();
  CScriptBlock tag = handlerTag(engine, block);
  // A layer handler jumps unless it asks for a call.
  if ((tag.has("file") || tag.has("label")) && !tag.has("call")) tag.set("call", "0");
  // Stays null for penetration and for the other four kinds, whose handlers then run without
  // looking at a flag.
  bool* handled = nullptr;
  if (!arguments.on("penetration")) {
    if (kind == ILayer::EVENT_CLICK) handled = &flags->clickHandled;
    if (kind == ILayer::EVENT_ROLLOVER) handled = &flags->rolloverHandled;
  }
  const std::string place = engine.where(block);
  IInterpreter* e = &engine;
  // The flags live as long as any handler that uses them.
  return [e, flags, handled, tag = std::move(tag), place]() {
    // The flag is set before the call, so a second handler raised while this one still runs is
    // already turned away.
    if (handled) {
      if (*handled) return;
      *handled = true;
    }
    e->callHandler(tag, place);
  };
}

Keep lyevent(IInterpreter& e, CDisplaySystem& display, const std::shared_ptr<CEventFlags>& flags,
             const CArguments& arguments) {
  const std::shared_ptr<CLayerSet> layer = display.getRoot().find(arguments.text("id"));
  const int kind = kindOf(arguments.text("type"));
  if (!layer || kind < 0) return Keep::Nothing;
  const std::string mode = arguments.text("mode");
  const bool wrapsImage = layer->getKind() == CLayerSet::KIND_LAYER;
  if (mode == "init" || mode == "reset") {
    layer->setHandler(kind, mode == "init" ? makeHandler(e, flags, kind, arguments) : ILayer::THandler());
    // Attaching or removing a handler also undoes an earlier disable; keepLyevent drops the kept
    // disable in the same case.
    if (wrapsImage) layer->setHandlerEnabled(kind, true);
    return Keep::Tag;
  }
  if (mode == "enable" || mode == "disable") {
    layer->setHandlerEnabled(kind, mode == "enable");
    return Keep::Tag;
  }
  return Keep::Nothing;
}

}  // namespace

void registerLayerEventCommands(CModuleHost& engine, CDisplaySystem& display) {
  auto flags = std::make_shared<CEventFlags>();
  // Assigning in place keeps the object at its address, which matters because handlers hold
  // pointers to its members.
  engine.frameParticipants().add(FramePhase::Display, [flags](uint32_t) { *flags = CEventFlags{}; });
  CDisplaySystem* d = &display;
  for (int kind = 0; kind < ILayer::EVENT_KIND_COUNT; ++kind) {
    const std::string name = kKindNames[kind];
    engine.registerCommand(displayCommand("seton" + name), [d, flags, kind](IInterpreter& e, const CArguments& arguments, bool) {
      const std::shared_ptr<CLayerSet> layer = d->getRoot().find(arguments.text("id"));
      if (!layer) return Keep::Nothing;
      layer->setHandler(kind, makeHandler(e, flags, kind, arguments));
      return Keep::Tag;
    });
    // Unlike lyevent with mode reset, this leaves the enabled state of the event as it was.
    engine.registerCommand(displayCommand("delon" + name), [d, kind](IInterpreter&, const CArguments& arguments, bool) {
      const std::shared_ptr<CLayerSet> layer = d->getRoot().find(arguments.text("id"));
      if (!layer) return Keep::Nothing;
      layer->setHandler(kind, ILayer::THandler());
      return Keep::Tag;
    });
  }
  engine.registerCommand(displayCommand("lyevent"), [d, flags](IInterpreter& e, const CArguments& arguments, bool) {
    return lyevent(e, *d, flags, arguments);
  });
}
