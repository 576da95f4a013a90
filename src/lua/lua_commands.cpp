/*
 * Enters three commands into the host, each a declaration paired with the function to run. Two of
 * them lead out of the engine, and their failures are logged with the place of the command in the
 * script.
 */
#include "lua/lua_commands.h"

#include "lua/lua_bridge.h"
#include "lua/lua_declarations.h"
#include "lua/native_call.h"
#include "script/module_host.h"
#include "script/script_block.h"
#include "script/velmora_variables.h"

void registerLuaCommands(CModuleHost& host, CLua& lua) {
  CLua* bridge = &lua;
  host.registerCommand(luaCommand("lua"), [](IInterpreter&, const CArguments&, bool) {});
  // The function holds a bare pointer, so the bridge must outlive the registered command.
  host.registerCommand(luaCommand("calllua"), [bridge](IInterpreter& e, const CArguments& arguments, bool) {
    if (bridge->callFunction(arguments.text("function"), arguments.block().parameters())) {
      e.log(LOG_ERROR, e.where(arguments.block()) + "[Lua] " + bridge->lastError());
    }
  });
  host.registerCommand(luaCommand("callnative"), [](IInterpreter& e, const CArguments& arguments, bool) {
    std::string problem;
    const std::string result =
        callNativeFunction(arguments.text("module"), arguments.text("method"), arguments.text("param"), problem);
    if (!problem.empty()) e.log(LOG_ERROR, e.where(arguments.block()) + "[callnative] " + problem);
    e.variables().setString(arguments.text("result"), result);
  });
}
