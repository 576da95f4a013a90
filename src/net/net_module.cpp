#include "net/net_module.h"

#include <memory>

#include "config/dynamic_variables.h"
#include "lua/lua_bridge.h"
#include "net/cloud_save.h"
#include "net/debug_tools.h"
#include "net/net_declarations.h"
#include "net/velmora_http.h"
#include "script/log_level.h"
#include "script/module_host.h"
#include "script/script_block.h"
#include "script/state_participant.h"
#include "script/velmora_variables.h"

namespace {

uint32_t requestTimeout() {
  CDynamicVariables& store = CDynamicVariables::instance();
  const int32_t configured = store.has("ini.HttpTimeout") ? store.getInt("ini.HttpTimeout") : 0;
  return configured > 0 ? static_cast<uint32_t>(configured) : 30000u;
}

// A new game drops the request in flight and remakes the debug server.
class CNetState final : public IStateParticipant {
 public:
  CNetState(std::shared_ptr<CVelmoraHttp> http, std::shared_ptr<CDebugTools> tools)
      : http_(std::move(http)), tools_(std::move(tools)) {}
  void reset() override {
    http_->drop();
    http_->setTimeout(requestTimeout());
    tools_->startServer();
  }

 private:
  std::shared_ptr<CVelmoraHttp> http_;
  std::shared_ptr<CDebugTools> tools_;
};

void registerRequestCommands(CModuleHost& host, const std::shared_ptr<CVelmoraHttp>& http) {
  host.registerCommand(netCommand("httpget"), [http](IInterpreter&, const CArguments& arguments, bool) {
    http->start(arguments, false);
  });
  host.registerCommand(netCommand("httppost"), [http](IInterpreter&, const CArguments& arguments, bool) {
    http->start(arguments, true);
  });
  host.registerCommand(netCommand("unison"), [](IInterpreter& interpreter, const CArguments& arguments, bool) {
    CCloudSave cloud(interpreter.saveFolder(), requestTimeout());
    const std::string result = cloud.synchronise({arguments.text("server"), arguments.text("appname"), arguments.text("id"),
                                                  arguments.text("pass"), arguments.text("file")});
    if (result.empty()) return;
    interpreter.log(LOG_ERROR, interpreter.where(arguments.block()) + "[" + arguments.block().name() + "] " + result);
    interpreter.variables().setString("s.result", result);
  });
}

void registerDebugCommands(CModuleHost& host, const std::shared_ptr<CDebugTools>& tools) {
  host.registerCommand(netCommand("debug"), [tools](IInterpreter& interpreter, const CArguments& arguments, bool) {
    interpreter.setDebug(arguments.has("mode") ? arguments.integer("mode") : interpreter.debugMode(),
                         arguments.has("level") ? arguments.integer("level") : interpreter.debugLevel());
    tools->debugModeSet();
  });
  host.registerCommand(netCommand("debugprint"), [](IInterpreter& interpreter, const CArguments& arguments, bool) {
    interpreter.log(arguments.integer("level"),
                    interpreter.where(arguments.block()) + arguments.block().name() + " " + arguments.text("data"));
  });
  host.registerCommand(netCommand("debugreload"), [](IInterpreter& interpreter, const CArguments&, bool) {
    interpreter.reloadScriptsWithNotice();
  });
}

bool install(CModuleHost& host, const CModuleContext&) {
  IInterpreter& interpreter = host.interpreter();
  auto http = std::make_shared<CVelmoraHttp>(interpreter);
  auto tools = std::make_shared<CDebugTools>(interpreter, host.services().find<CLua>());
  registerRequestCommands(host, http);
  registerDebugCommands(host, tools);
  host.frameParticipants().add(FramePhase::DebugChannel, [tools](uint32_t) { tools->flushLog(); });
  host.frameParticipants().add(FramePhase::DebugServer, [tools, http, &interpreter](uint32_t) {
    tools->pumpServer();
    // Script requests advance with the other network work.
    if (interpreter.state() == IInterpreter::STATE_HTTP) http->update();
  });
  host.stateParticipants().add(std::make_shared<CNetState>(http, tools));
  host.services().provide<CDebugTools>(tools);
  return false;
}

}  // namespace

const CEngineModule kNetModule{
    "net",
    install,
    {CServiceKey::of<CDebugTools>("the debug tools")},
    {CServiceKey::of<CLua>("the Lua state")},
    netCommands(),
};
