/*
 * Joins the Lua bridge to the engine. One service object owns the bridge, answers the
 * interpreter's calls and carries the handler names through saves and resets. The install function
 * makes it, registers the commands, has the frame handler raised in its frame phase and offers
 * both the service and the bridge within it to other modules.
 */
#include "lua/lua_module.h"

#include <memory>

#include "lua/lua_bridge.h"
#include "lua/lua_commands.h"
#include "lua/lua_declarations.h"
#include "script/engine_services.h"
#include "script/module_host.h"
#include "script/state_participant.h"

namespace {

// What the interpreter asks of Lua, and the handler names a saved game
// keeps (their tags, in handler order).
class CLuaService final : public IScriptBridge, public IStateParticipant {
 public:
  explicit CLuaService(IInterpreter& engine) : lua_(engine) {}

  CLua& lua() { return lua_; }

  bool hasTagFilter() const override { return lua_.hasTagFilter(); }
  bool tagFilter(const CScriptBlock& block, std::string& error) override { return lua_.filterTag(block, error); }
  bool runChunk(const std::string& code, std::string& error) override {
    // Here too true means failure; the text is copied out, as the next error replaces lastError.
    if (!lua_.runChunk(code)) return false;
    error = lua_.lastError();
    return true;
  }
  void clickWaitEntered() override { lua_.raise(CLua::ON_CLICK_WAIT_IN); }
  void clickWaitLeft() override { lua_.raise(CLua::ON_CLICK_WAIT_OUT); }
  void saving(const std::string& file) override { lua_.raise(CLua::ON_SAVE, fileTable(file)); }
  void loaded(const std::string& file) override { lua_.raise(CLua::ON_LOAD, fileTable(file)); }

  void reset() override { lua_.handlerNames() = {}; }
  void sync(CStateSync& sync, SaveSection section) override {
    if (section != SaveSection::ScriptHandlers) return;
    // The tags pair with the handlers by position, 34 with ON_ENTER_FRAME through 70 with ON_LOAD.
    // A changed order in the enum would load names into the wrong handlers.
    static constexpr std::uint32_t kTags[CLua::HANDLER_COUNT] = {34, 38, 50, 69, 70};
    for (int handler = 0; handler < CLua::HANDLER_COUNT; ++handler) {
      sync.field(kTags[handler], lua_.handlerNames()[static_cast<std::size_t>(handler)]);
    }
  }

 private:
  static TScriptParameters fileTable(const std::string& file) {
    TScriptParameters table;
    table["file"] = file;
    return table;
  }

  CLua lua_;
};

bool install(CModuleHost& host, const CModuleContext&) {
  auto service = std::make_shared<CLuaService>(host.interpreter());
  CLua* lua = &service->lua();
  registerLuaCommands(host, *lua);
  host.frameParticipants().add(FramePhase::ScriptHandler, [lua](uint32_t) { lua->raise(CLua::ON_ENTER_FRAME); });
  host.stateParticipants().add(service);
  host.services().provide<IScriptBridge>(service);
  // This pointer aims at the member but shares ownership of the whole service, so the bridge lives
  // as long as its users.
  host.services().provide<CLua>(std::shared_ptr<CLua>(service, lua));
  return false;
}

}  // namespace

const CEngineModule kLuaModule{
    "lua",
    install,
    {CServiceKey::of<IScriptBridge>("the Lua bridge"), CServiceKey::of<CLua>("the Lua state")},
    {},
    luaCommands(),
};
