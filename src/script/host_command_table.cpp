// The window, input and file commands, whose work lives with the host and
// storage code, entered into the engine's table.

#include "app/host_commands.h"
#include "app/input.h"
#include "app/main_window.h"
#include "script/velmora.h"
#include "storage/file_command.h"

void registerHostCommands(CVelmora& engine) {
  engine.registerCommand("caption", [](CVelmora& e, const CScriptBlock& block, bool) {
    if (e.window()) commandCaption(*e.window(), block.parameters());
  });
  engine.registerCommand("statusbar", [](CVelmora&, const CScriptBlock&, bool) {});
  engine.registerCommand("direction", [](CVelmora&, const CScriptBlock&, bool) {});
  engine.registerCommand("openbrowser",
                         [](CVelmora&, const CScriptBlock& block, bool) { commandOpenBrowser(block.parameters()); });
  engine.registerCommand("keyconfig", [](CVelmora& e, const CScriptBlock& block, bool) {
    commandKeyConfig(e.keyConfig(), block.parameters(), [&](const std::string& complaint) {
      e.log(1, block.traceText(e.caret().file, complaint));
    });
  });
  engine.registerCommand("mouse", [](CVelmora&, const CScriptBlock& block, bool) {
    commandMouse(CInput::instance(), block.parameters());
  });
  engine.registerCommand("file", [](CVelmora& e, const CScriptBlock& block, bool) {
    runFileCommand({block.get("command"), block.get("src"), block.get("dst"), block.get("target")}, e.caret().file,
                   block.line(), [&](const std::string& line) { e.log(1, line); });
  });
}
