// The var command entered into the engine's table.

#include "script/var_command.h"
#include "script/var_context.h"
#include "script/velmora.h"
#include "storage/pack_file_factory.h"

namespace {

// The information the var command reads from subsystems that are not
// linked in yet: every answer is "not available".
IVarEngineInfo& engineInfo() {
  static IVarEngineInfo none;
  return none;
}

}  // namespace

void registerVarCommand(CVelmora& engine) {
  engine.registerCommand("var", [](CVelmora& e, CScriptBlock& block, bool) {
    static CVelmoraPackFileFactory files;
    CVarContext context{.variables = e.variables(),
                        .random = e.random(),
                        .encoding = e.encoding(),
                        .log = [&e](int level, const std::string& line) { e.log(level, line); },
                        .scriptFile = e.caret().file,
                        .gameFolder = e.gameFolder(),
                        .saveFolder = e.saveFolder(),
                        .files = &files,
                        .info = &engineInfo()};
    runVarCommand(context, block);
  });
}
