#include "display/transition_commands.h"

#include <string>

#include "display/display_system.h"
#include "display/layer_messages.h"
#include "render/pixel_format.h"
#include "render/surface.h"
#include "script/velmora.h"
#include "storage/game_text.h"
#include "app/core/ini.h"

namespace {

// After a cross-fade or a wipe starts: input "0" (and "2" while not
// skipping) waits without reading input; otherwise a click or skipping
// ends the transition at once.
void waitForTransition(CVelmora& e, const CScriptBlock& block) {
  const std::string input = block.get("input");
  const bool ignoreInput = block.has("input") && (input == "0" || (input == "2" && !e.isSkipping()));
  e.setState(ignoreInput ? CVelmora::STATE_WAIT : CVelmora::STATE_TRANSITION);
}

void transCommand(CVelmora& e, CDisplaySystem& display,
                  const std::function<std::shared_ptr<ISurface>(const std::string&)>& loadRule,
                  const CScriptBlock& block) {
  const std::string type = block.get("type");
  CTransition& transition = display.transition();
  const int32_t time = leadingInteger(block.get("time"));
  if (type == "0") {
    transition.commit();
    e.caret().deadline = e.frameTime() ? e.frameTime() : 1;
    e.setState(CVelmora::STATE_WAIT);
  } else if (type == "1") {
    transition.startFade(time);
    waitForTransition(e, block);
  } else if (type == "2") {
    std::shared_ptr<ISurface> rule = loadRule(block.get("rule"));
    if (!rule) {
      e.log(LOG_ERROR, e.where(block) + gameText(kRuleNotLoadedMessage));
      return;
    }
    if (rule->getFormat() != kPixelFormatGrey) {
      e.log(LOG_ERROR, e.where(block) + gameText(kRuleNotGreyMessage));
      return;
    }
    transition.startRule(*rule, time, leadingInteger(block.get("vague")));
    waitForTransition(e, block);
  }
}

}  // namespace

void registerTransitionCommands(CVelmora& engine, CDisplaySystem& display,
                                std::function<std::shared_ptr<ISurface>(const std::string&)> loadRule) {
  CDisplaySystem* d = &display;
  // A transition that ends by itself lets the waiting script go on.
  display.transition().setOnEnd([&engine] {
    const int32_t state = engine.state();
    if (state == CVelmora::STATE_TRANSITION || state == CVelmora::STATE_WAIT) engine.resume();
  });
  engine.registerCommand("trans", [d, loadRule](CVelmora& e, const CScriptBlock& block, bool) {
    transCommand(e, *d, loadRule, block);
  });
}
