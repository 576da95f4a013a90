/*
 * Puts one CUiService behind the dialog, ime, slider and uidel commands and ties it into the
 * engine's loop. Window messages reach it as they come, finished inputs are dropped in the
 * Releases phase, and changed widgets are refreshed in the Display phase. The callbacks hold a raw
 * pointer, while the state participants and the service registry are handed the shared one.
 */
#include "ui/ui_module.h"

#include <memory>

#include "display/display_system.h"
#include "input/input.h"
#include "script/module_host.h"
#include "text/text_service.h"
#include "ui/ui_declarations.h"
#include "ui/ui_service.h"

namespace {

// Turns the service's answer, true for a command that took effect, into what the host is told to
// keep.
Keep kept(bool tookEffect) { return tookEffect ? Keep::Tag : Keep::Nothing; }

bool install(CModuleHost& host, const CModuleContext& context) {
  CEngineServices& services = host.services();
  CDisplaySystem* display = services.find<CDisplaySystem>();
  // Without a display system no command is registered and install answers true; false at the end
  // means the widgets are in place. The text service may be null.
  if (!display) return true;
  CInput& input = context.input ? *context.input : CInput::instance();
  auto ui = std::make_shared<CUiService>(host.interpreter(), *display, services.find<CTextService>(), input);
  CUiService* raw = ui.get();
  host.registerCommand(uiCommand("dialog"),
                       [raw](IInterpreter&, const CArguments& a, bool) { return kept(raw->dialog(a)); });
  host.registerCommand(uiCommand("ime"), [raw](IInterpreter&, const CArguments& a, bool) { return kept(raw->ime(a)); });
  host.registerCommand(uiCommand("slider"),
                       [raw](IInterpreter&, const CArguments& a, bool) { return kept(raw->slider(a)); });
  host.registerCommand(uiCommand("uidel"),
                       [raw](IInterpreter&, const CArguments& a, bool) { return kept(raw->uidel(a)); });
  host.windowMessages().add([raw](const platform::Message& message) { return raw->windowMessage(message); });
  host.frameParticipants().add(FramePhase::Releases, [raw](uint32_t) { raw->releaseFinished(); });
  host.frameParticipants().add(FramePhase::Display, [raw](uint32_t) { raw->refresh(); });
  host.stateParticipants().add(ui);
  services.provide<CUiService>(ui);
  return false;
}

}  // namespace

const CEngineModule kUiModule{
    "ui",
    install,
    {CServiceKey::of<CUiService>("the widgets")},
    {CServiceKey::of<CDisplaySystem>("the display system"), CServiceKey::of<CTextService>("the message layers")},
    uiCommands(),
};
