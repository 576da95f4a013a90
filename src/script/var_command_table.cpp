// The var command entered into the engine's table.

#include <memory>

#include "script/var_command.h"
#include "script/var_context.h"
#include "script/velmora.h"
#include "storage/pack_file_factory.h"

void registerVarCommand(CVelmora& engine) {
  // One context for the engine's life; only what changes between commands
  // is refreshed (assigning strings reuses their storage).
  auto files = std::make_shared<CVelmoraPackFileFactory>();
  auto context = std::make_shared<CVarContext>(CVarContext{
      .variables = engine.variables(),
      .random = engine.random(),
      .encoding = 0,
      .log = [&engine](int level, const std::string& line) { engine.log(level, line); },
      .scriptFile = {},
      .gameFolder = {},
      .saveFolder = {},
      .files = files.get(),
      // The services answer, whichever modules are installed.
      .info = &engine.services()});
  engine.registerCommand("var", [context, files](CVelmora& e, const CArguments& arguments, bool) {
    runVarCommand(*context, arguments, [&e](CVarContext& current) {
      current.encoding = e.encoding();
      current.scriptFile = e.caret().file;
      current.gameFolder = e.gameFolder();
      current.saveFolder = e.saveFolder();
    });
  });
}
