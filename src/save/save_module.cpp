/*
 * Ties one shared CSaveService to the script commands, to the quit listeners and to the
 * ISaveService slot that other modules look up. The command handlers turn script arguments into
 * service calls and drop the results, since the service itself logs failures. Loading also
 * coordinates with the display, so that a transition can run from the old picture to the restored
 * game.
 */
#include "save/save_module.h"

#include <memory>

#include "display/display_system.h"
#include "display/transition.h"
#include "save/save_declarations.h"
#include "save/save_service.h"
#include "script/engine_services.h"
#include "script/module_host.h"
#include "script/script_block.h"

namespace {

void registerSaveCommands(CModuleHost& host, const std::shared_ptr<CSaveService>& service) {
  host.registerCommand(saveCommand("save"), [service](IInterpreter&, const CArguments& arguments, bool) {
    // A failed slot write does not stop the global files from being written next.
    if (arguments.has("file")) (void)service->saveSlot(arguments.text("file"), true);
    service->writeGlobals(true);
  });
  host.registerCommand(saveCommand("load"), [service, &host](IInterpreter& interpreter, const CArguments& arguments, bool) {
    service->writeGlobals(true);
    if (!arguments.has("file")) return;
    // The command's parameters outlive the load, which starts the game anew.
    CScriptBlock transition = arguments.block();
    // The transition starts from the picture shown before the load.
    CTransition* shown = nullptr;
    if (CDisplaySystem* display = arguments.has("type") ? host.services().find<CDisplaySystem>() : nullptr) {
      shown = &display->transition();
      shown->holdPicture();
    }
    // loadFile returns true on failure; the held picture must then be let go, as no transition
    // will use it.
    if (service->loadFile(arguments.text("file")) || !shown) {
      if (shown) shown->releasePicture();
      return;
    }
    transition.setName("trans");
    interpreter.execute(transition, false);
    // A transition that did not start would otherwise leave the old picture held.
    if (!shown->running()) shown->releasePicture();
  });
  host.registerCommand(saveCommand("autosave"), [](IInterpreter& interpreter, const CArguments& arguments, bool) {
    if (!arguments.has("allow")) return;
    const std::string allow = arguments.text("allow");
    // Exact matches keep the digit arithmetic within 0 to 2: "2" gives 2, while "02" changes
    // nothing.
    if (allow == "0" || allow == "1" || allow == "2") interpreter.setAutosaveMode(allow[0] - '0');
  });
}

bool install(CModuleHost& host, const CModuleContext&) {
  auto service = std::make_shared<CSaveService>(host.interpreter(), host.stateParticipants(), host.services().bridge());
  registerSaveCommands(host, service);
  // The captured pointer shares ownership, keeping the service alive for the listener.
  host.quitListeners().add([service] { service->exitAutosave(); });
  host.services().provide<ISaveService>(service);
  return false;
}

}  // namespace

const CEngineModule kSaveModule{
    "save",
    install,
    {CServiceKey::of<ISaveService>("the save service")},
    {CServiceKey::of<IScriptBridge>("the Lua bridge")},
    saveCommands(),
};
