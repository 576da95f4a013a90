#include "display/tween_commands.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "display/display_declarations.h"
#include "display/display_system.h"
#include "display/effect_lists.h"
#include "display/layer_commands.h"
#include "display/layer_keeping.h"
#include "display/layer_messages.h"
#include "timing/tween_queue.h"
#include "timing/tween_registry.h"
#include "display/velmora_layer.h"
#include "script/module_host.h"
#include "storage/game_text.h"
#include "storage/text_fields.h"

namespace {

constexpr const char* kParamNames[] = {"left", "top", "alpha", "xscale", "yscale", "rotate"};
constexpr int kParamXScale = 3;
constexpr int kParamYScale = 4;

// 0-5 for the property names, CTweenInfo::PARAM_NONE for any other.
int paramFromName(const std::string& name) {
  for (int i = 0; i < 6; ++i) {
    if (name == kParamNames[i]) return i;
  }
  return CTweenInfo::PARAM_NONE;
}

bool isScale(int param) { return param == kParamXScale || param == kParamYScale; }

TTween<int>::TSetter setterOf(const std::shared_ptr<IDisplayObject>& object, int param) {
  switch (param) {
    case 0: return [object](int v) { object->setX(v); };
    case 1: return [object](int v) { object->setY(v); };
    case 2: return [object](int v) { object->setAlpha(v); };
    case 3: return [object](int v) { object->setXScale(v); };
    case 4: return [object](int v) { object->setYScale(v); };
    default: return [object](int v) { object->setRotate(v); };
  }
}

// What a tween command moves: a layer of the tree ("!" the root), which
// remembers its tweens, or the text layer of a message layer (~name), whose
// tweens the commands remember by the message layer's name.
struct CTweenTarget {
  std::shared_ptr<IDisplayObject> object;
  std::shared_ptr<CVelmoraLayer> layer;  // null for a message layer
  std::string messageLayer;

  explicit operator bool() const { return object != nullptr; }
};

// The tween commands' state: the sequence open between tweenset and
// /tweenset and the ids its tweens move.
struct CTweenSet {
  std::unique_ptr<CTweenQueue> queue;
  std::vector<CTweenTarget> targets;
};

class CTweenCommands {
 public:
  CTweenCommands(CDisplaySystem& display, std::shared_ptr<CSurfaceManager> surfaces,
                 std::shared_ptr<CEffectLists> effects)
      : display_(display), surfaces_(std::move(surfaces)), effects_(std::move(effects)) {}

  // The target at id: a layer, "!" for the root, or ~name for a message
  // layer; empty after logging.
  CTweenTarget target(IInterpreter& e, const CArguments& arguments) {
    const std::string id = arguments.text("id");
    CTweenTarget found;
    found.layer =
        id == "!" ? display_.getRootPointer() : std::dynamic_pointer_cast<CVelmoraLayer>(display_.getRoot().find(id));
    found.object = found.layer;
    if (!found.layer && !id.empty() && id[0] == '~') {
      found.object = display_.findMessageLayer(id.substr(1));
      found.messageLayer = id.substr(1);
    }
    if (!found) e.log(LOG_WARNING, layerMessagePrefix(e, arguments.block(), "id") + gameText(kLayerNotFoundMessage));
    return found;
  }

  // Adds the tween `key` to the target's key set. A message layer's set
  // drops the tweens that have ended whenever it has doubled since it last
  // did, so that an add costs the same however many tweens the set holds.
  void remember(const CTweenTarget& target, int32_t key) {
    if (target.layer) {
      target.layer->addTween(key);
      return;
    }
    CKeySet& set = messageLayerTweens_[target.messageLayer];
    if (set.keys.size() >= set.pruneAt) {
      std::erase_if(set.keys, [](int32_t kept) { return !CTweenRegistry::instance().isActive(kept); });
      set.pruneAt = std::max(kFirstPrune, 2 * set.keys.size());
    }
    set.keys.push_back(key);
  }

  // Finishes every tween in the target's key set (end value, completion)
  // and forgets them.
  void finish(const CTweenTarget& target) {
    if (target.layer) {
      target.layer->finishTweens();
      return;
    }
    CTweenRegistry::instance().finishTweens(messageLayerTweens_[target.messageLayer].keys);
  }

  Keep lytween(IInterpreter& e, const CArguments& arguments) {
    const CScriptBlock& block = arguments.block();
    const CTweenTarget layer = target(e, arguments);
    if (!layer) return Keep::Nothing;
    const int param = paramFromName(arguments.text("param"));
    if (param == CTweenInfo::PARAM_NONE) return Keep::Nothing;
    const int easing = easingFromName(arguments.text("ease"));
    int from = arguments.integer("from");
    int to = arguments.integer("to");
    if (isScale(param)) {
      from = percentToScale(from);
      to = percentToScale(to);
    }
    const int duration = arguments.has("time") ? arguments.integer("time") : arguments.integer("msec");
    auto tween = std::make_unique<TTween<int>>(setterOf(layer.object, param), from, to, duration,
                                               arguments.integer("delay"));
    if (!set_.queue) setterOf(layer.object, param)(from);
    tween->setEasing(easing < 0 ? 0 : easing);
    const CTweenRepeats repeats = tweenRepeats(arguments);
    if (arguments.has("loop") || arguments.has("repeat")) tween->setLoopCount(repeats.loops);
    else tween->setYoyoCount(repeats.yoyos);
    const bool deleting = arguments.on("delete");
    if (arguments.on("sync")) {
      tween->setCompletion([&e] {
        if (e.state() == IInterpreter::STATE_WAIT) e.resume();
      });
      e.setState(IInterpreter::STATE_WAIT);
    } else if (deleting) {
      CDisplaySystem* display = &display_;
      std::shared_ptr<CSurfaceManager> surfaces = surfaces_;
      tween->setCompletion([&e, display, surfaces, id = arguments.text("id")] {
        deleteLayersOf(e, *display, *surfaces, id);
        display->layerReplay().forget(id);
      });
    } else if (arguments.has("file") || arguments.has("label") || arguments.has("handler")) {
      tween->setCompletion([&e, block] { e.runEventCommand(block); });
    }
    if (set_.queue) {
      set_.queue->append(std::move(tween));
      set_.targets.push_back(layer);
    } else {
      remember(layer, CTweenRegistry::instance().add(std::move(tween)));
    }
    return Keep::Tag;
  }

  Keep lytweendel(IInterpreter& e, const CArguments& arguments) {
    const CTweenTarget layer = target(e, arguments);
    if (!layer) return Keep::Nothing;
    finish(layer);
    return Keep::Tag;
  }

  void openSet() {
    if (!set_.queue) set_.queue = std::make_unique<CTweenQueue>();
  }

  void closeSet() {
    if (!set_.queue) return;
    const int32_t key = CTweenRegistry::instance().add(std::move(set_.queue));
    for (const CTweenTarget& layer : set_.targets) remember(layer, key);
    set_ = CTweenSet{};
  }

  void scetween(const ITextService& text, const CArguments& arguments) {
    const std::string mode = arguments.text("mode");
    if (mode != "init" && mode != "add") return;
    const std::string type = arguments.text("type");
    CEffectLists::TList* list = effects_->list(text.currentMessageLayer(), type);
    if (!list) return;
    if (mode == "init") {
      list->clear();
      return;
    }
    CTweenInfo info;
    std::string param = arguments.text("param");
    if (param.rfind("entire", 0) == 0) {
      info.entire = true;
      param.erase(0, 6);
    }
    info.param = paramFromName(param);
    const std::string ease = arguments.text("ease");
    if (ease == "none") info.easing = 0;
    else if (const int code = easingFromName(ease); code >= 0) info.easing = code;
    info.diff = arguments.integer("diff");
    if (isScale(info.param)) info.diff = percentToScale(info.diff);
    info.delay = arguments.integer("delay");
    info.time = arguments.has("time") ? arguments.integer("time") : arguments.integer("msec");
    info.randomdelay = arguments.on("randomdelay");
    info.yoyo = arguments.integer("yoyo");
    info.out = !(type == "in" || type == "show" || type == "backlog_down_in" || type == "backlog_up_in");
    list->push_back(info);
  }

 private:
  CDisplaySystem& display_;
  std::shared_ptr<CSurfaceManager> surfaces_;
  std::shared_ptr<CEffectLists> effects_;
  CTweenSet set_;
  static constexpr std::size_t kFirstPrune = 64;
  struct CKeySet {
    std::vector<int32_t> keys;
    std::size_t pruneAt = kFirstPrune;
  };
  std::map<std::string, CKeySet> messageLayerTweens_;
};

}  // namespace

void registerTweenCommands(CModuleHost& engine, CDisplaySystem& display, std::shared_ptr<CSurfaceManager> surfaces,
                           std::shared_ptr<CEffectLists> effects) {
  auto commands = std::make_shared<CTweenCommands>(display, std::move(surfaces), std::move(effects));
  const auto enter = [&engine](const char* name, auto handler) { engine.registerCommand(displayCommand(name), handler); };
  enter("lytween", [commands](IInterpreter& e, const CArguments& arguments, bool) { return commands->lytween(e, arguments); });
  enter("lytweendel",
        [commands](IInterpreter& e, const CArguments& arguments, bool) { return commands->lytweendel(e, arguments); });
  enter("tweenset", [commands](IInterpreter&, const CArguments&, bool) { commands->openSet(); });
  enter("/tweenset", [commands](IInterpreter&, const CArguments&, bool) { commands->closeSet(); });
  // Asked when each command runs: the text module may be installed later.
  const CEngineServices* services = &engine.services();
  enter("scetween", [commands, services](IInterpreter&, const CArguments& arguments, bool) {
    commands->scetween(services->text(), arguments);
  });
  // The message layer shows or hides itself with its show or hide list;
  // kept with the page, so that a loaded game shows or hides the layer as
  // the last of the two left it.
  enter("scein", [services](IInterpreter&, const CArguments&, bool) { services->text().playShowEffect(true); });
  enter("sceout", [services](IInterpreter&, const CArguments&, bool) { services->text().playShowEffect(false); });
}
