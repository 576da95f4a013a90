// The window, input and file commands, whose work lives with the host and
// storage code, entered into the engine's table.

#include "script/host_commands.h"
#include "input/input.h"
#include "script/velmora.h"
#include "storage/file_command.h"

namespace {

THostParameters hostParameters(const CScriptBlock& block) {
  return THostParameters(block.parameters().begin(), block.parameters().end());
}

}  // namespace

void registerHostCommands(CVelmora& engine) {
  engine.registerCommand("caption", [](CVelmora& e, const CScriptBlock& block, bool) {
    const std::string* data = block.find("data");
    e.host().setCaption(data ? *data : std::string());
  });
  engine.registerCommand("statusbar", [](CVelmora&, const CScriptBlock&, bool) {});
  engine.registerCommand("direction", [](CVelmora&, const CScriptBlock&, bool) {});
  engine.registerCommand("openbrowser",
                         [](CVelmora&, const CScriptBlock& block, bool) { commandOpenBrowser(hostParameters(block)); });
  engine.registerCommand("keyconfig", [](CVelmora& e, const CScriptBlock& block, bool) {
    commandKeyConfig(e.keyConfig(), hostParameters(block), [&](const std::string& complaint) {
      e.log(LOG_ERROR, block.traceText(e.caret().file, complaint));
    });
  });
  engine.registerCommand("mouse", [](CVelmora&, const CScriptBlock& block, bool) {
    commandMouse(CInput::instance(), hostParameters(block));
  });
  engine.registerCommand("file", [](CVelmora& e, const CScriptBlock& block, bool) {
    runFileCommand({block.get("command"), block.get("src"), block.get("dst"), block.get("target")}, e.caret().file,
                   block.line(), [&](const std::string& line) { e.log(LOG_ERROR, line); });
  });
}
