// The commands that move the position: jumps, calls, conditions, loops,
// macros, tag and reset.

#include <algorithm>

#include "storage/text_fields.h"
#include "script/control_messages.h"
#include "script/velmora.h"
#include "storage/game_text.h"

namespace {

constexpr const char* kInvalidParameters = "パラメータが不正です。";

// Serves both jump and call. The move functions answer true on failure, and the error then names
// the place that was asked for.
void jumpOrCall(CVelmora& engine, const CArguments& arguments, bool call) {
  const CScriptBlock& block = arguments.block();
  // A call that finds the stack full is dropped before any move is tried.
  if (call && engine.callStackFull(block)) return;
  const std::string file = arguments.text("file"), label = arguments.text("label");
  const bool failed = call ? engine.callAt(file, label) : engine.jumpTo(file, label);
  if (failed) {
    engine.log(LOG_ERROR, engine.where(block) + "[" + block.name() + " file=\"" + file + "\" label=\"" + label + "\"] " +
                      gameText(kLocationNotFoundMessage));
  }
}

// The parser's own parameters are not declared: an absent one reads as 0,
// as the empty text does.
std::int32_t integerParameter(const CScriptBlock& block, std::string_view key) {
  const std::string* value = block.find(key);
  return value ? leadingInteger(*value) : 0;
}

// Shared by if, elseif and loop. A condition of 0 moves the caret to the index the parser stored
// in the tag; any other value leaves the caret alone, so the script runs on into the body. An
// estimate without leading digits counts as 0.
void branch(CVelmora& engine, const CArguments& arguments, bool) {
  if (arguments.integer("estimate") == 0) engine.caret().index = integerParameter(arguments.block(), kIndexParameter);
}

}  // namespace

void registerControlCommands(CVelmora& engine) {
  engine.registerCommand(kGotoCommand, [](CVelmora& e, const CArguments& arguments, bool) {
    e.caret().index = integerParameter(arguments.block(), kIndexParameter);
  });
  engine.registerCommand("if", branch);
  engine.registerCommand("elseif", branch);
  engine.registerCommand("loop", branch);
  engine.registerCommand("jump", [](CVelmora& e, const CArguments& arguments, bool) { jumpOrCall(e, arguments, false); });
  engine.registerCommand("call", [](CVelmora& e, const CArguments& arguments, bool) { jumpOrCall(e, arguments, true); });
  engine.registerCommand("return", [](CVelmora& e, const CArguments&, bool) {
    // A true answer from returnFromCall makes return act like exit.
    if (e.returnFromCall()) e.setState(CVelmora::STATE_QUITTING);
  });
  engine.registerCommand("exit", [](CVelmora& e, const CArguments&, bool) { e.setState(CVelmora::STATE_QUITTING); });
  engine.registerCommand("macroadd", [](CVelmora& e, const CArguments& arguments, bool) {
    auto& files = e.macroFiles();
    const std::string file = arguments.text("file");
    // Each file is listed once and keeps its first position; adding it again does not move it.
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
  });
  engine.registerCommand("macrodel", [](CVelmora& e, const CArguments& arguments, bool) {
    auto& files = e.macroFiles();
    auto found = std::find(files.begin(), files.end(), arguments.text("file"));
    // Removes the first match, which is enough while files enter the list through macroadd. An
    // unlisted name is ignored.
    if (found != files.end()) files.erase(found);
  });
  engine.registerCommand("vibrate", [](CVelmora&, const CArguments&, bool) {});
  engine.registerCommand("tag", [](CVelmora& e, const CArguments& arguments, bool replay) {
    CScriptBlock command;
    // A true result means the text could not be parsed. The new block takes this tag's line
    // number, so messages about it point to the place in the script.
    if (blockFromCommaText(arguments.text("data"), arguments.block().line(), command, e.encoding())) {
      e.log(LOG_ERROR, e.where(arguments.block()) + gameText(kInvalidParameters));
      return;
    }
    // The replay flag is handed on, so the inner command knows when a saved game is being rebuilt.
    e.execute(command, replay);
  });
  // How long the picture shown before a reset takes to fade out.
  constexpr int32_t kResetFadeMilliseconds = 1000;
  engine.registerCommand("reset", [](CVelmora& e, const CArguments&, bool) {
    // Globals are written before initialise() starts the engine over, so what gets saved is their
    // state before the reset.
    e.services().save().writeGlobals(true);
    e.initialise();
    e.services().display().freezePicture(kResetFadeMilliseconds);
    // The frozen picture fades out while the boot script starts over.
    e.setState(CVelmora::STATE_TRANSITION);
  });
}
