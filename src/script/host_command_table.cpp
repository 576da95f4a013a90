// The window, input and file commands, whose work lives with the host and
// storage code, entered into the engine's table.

#include "script/host_commands.h"
#include "input/input.h"
#include "script/velmora.h"
#include "storage/file_command.h"

namespace {

// Copies the parameters into a plain map, so the host command functions need to know nothing of
// CArguments or script blocks.
THostParameters hostParameters(const CArguments& arguments) {
  const auto& parameters = arguments.block().parameters();
  return THostParameters(parameters.begin(), parameters.end());
}

}  // namespace

// The handlers capture nothing and reach the engine through the reference they are called with.
void registerHostCommands(CVelmora& engine) {
  engine.registerCommand("caption", [](CVelmora& e, const CArguments& arguments, bool) {
    e.host().setCaption(arguments.text("data"));
  });
  // Known to the table but without effect, like direction below.
  engine.registerCommand("statusbar", [](CVelmora&, const CArguments&, bool) {});
  engine.registerCommand("direction", [](CVelmora&, const CArguments&, bool) {});
  engine.registerCommand("openbrowser",
                         [](CVelmora&, const CArguments& arguments, bool) { commandOpenBrowser(hostParameters(arguments)); });
  engine.registerCommand("keyconfig", [](CVelmora& e, const CArguments& arguments, bool) {
    // The complaint comes back through a callback because only this side knows the block and its
    // file. The captured references are good for the call, since commandKeyConfig reports before
    // it returns and does not keep the callback.
    commandKeyConfig(e.keyConfig(), hostParameters(arguments), [&](const std::string& complaint) {
      e.log(LOG_ERROR, arguments.block().traceText(e.caret().file, complaint));
    });
  });
  engine.registerCommand("mouse", [](CVelmora&, const CArguments& arguments, bool) {
    commandMouse(CInput::instance(), hostParameters(arguments));
  });
  engine.registerCommand("file", [](CVelmora& e, const CArguments& arguments, bool) {
    // The current file and the command's line go along with the four texts, and each line reported
    // back is logged as an error.
    runFileCommand({arguments.text("command"), arguments.text("src"), arguments.text("dst"), arguments.text("target")},
                   e.caret().file, arguments.block().line(), [&](const std::string& line) { e.log(LOG_ERROR, line); });
  });
}
