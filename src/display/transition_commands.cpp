/*
 * Carries out the trans command: it picks the transition by type, starts it and puts the
 * interpreter into a waiting state. The end callback set at registration is what wakes the script
 * again when the transition runs out by itself. A type other than 0, 1 or 2 does nothing and the
 * script goes on.
 */
#include "display/transition_commands.h"

#include <string>

#include "display/display_declarations.h"
#include "display/display_system.h"
#include "display/layer_messages.h"
#include "render/pixel_format.h"
#include "render/surface.h"
#include "script/module_host.h"
#include "storage/game_text.h"

namespace {

// After a cross-fade or a wipe starts: input "0" (and "2" while not
// skipping) waits without reading input; otherwise a click or skipping
// ends the transition at once.
void waitForTransition(IInterpreter& e, const CArguments& arguments) {
  const std::string input = arguments.text("input");
  const bool ignoreInput = arguments.has("input") && (input == "0" || (input == "2" && !e.isSkipping()));
  e.setState(ignoreInput ? IInterpreter::STATE_WAIT : IInterpreter::STATE_TRANSITION);
}

void transCommand(IInterpreter& e, CDisplaySystem& display,
                  const std::function<std::shared_ptr<ISurface>(const std::string&)>& loadRule,
                  const CArguments& arguments) {
  const CScriptBlock& block = arguments.block();
  const std::string type = arguments.text("type");
  CTransition& transition = display.transition();
  const int32_t time = arguments.integer("time");
  if (type == "0") {
    // An immediate commit does not call the end callback, so the script waits for one frame
    // instead of entering a state that the callback would have to end.
    transition.commit();
    e.waitForNextFrame();
  } else if (type == "1") {
    transition.startFade(time);
    waitForTransition(e, arguments);
  } else if (type == "2") {
    std::shared_ptr<ISurface> rule = loadRule(arguments.text("rule"));
    if (!rule) {
      e.log(LOG_ERROR, e.where(block) + gameText(kRuleNotLoadedMessage));
      return;
    }
    // startRule copies one byte per pixel, so a rule in another format must not reach it.
    // Returning here also skips the wait, as no transition has started.
    if (rule->getFormat() != kPixelFormatGrey) {
      e.log(LOG_ERROR, e.where(block) + gameText(kRuleNotGreyMessage));
      return;
    }
    transition.startRule(*rule, time, arguments.integer("vague"));
    waitForTransition(e, arguments);
  }
}

}  // namespace

void registerTransitionCommands(CModuleHost& engine, CDisplaySystem& display,
                                std::function<std::shared_ptr<ISurface>(const std::string&)> loadRule) {
  CDisplaySystem* d = &display;
  // A transition that ends by itself lets the waiting script go on.
  IInterpreter& interpreter = engine.interpreter();
  display.transition().setOnEnd([&interpreter] {
    const int32_t state = interpreter.state();
    // The callback also fires when a frozen picture has faded, and the script may be in some other
    // state by then, so only these two waits are resumed.
    if (state == IInterpreter::STATE_TRANSITION || state == IInterpreter::STATE_WAIT) interpreter.resume();
  });
  engine.registerCommand(displayCommand("trans"), [d, loadRule](IInterpreter& e, const CArguments& arguments, bool) {
    transCommand(e, *d, loadRule, arguments);
  });
}
