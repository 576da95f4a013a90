/*
 * Ties the video service to the engine: its one command, its per-frame step, its window listener
 * and its part in resets. The command handler picks the movie or the layer mode and tells the
 * interpreter what to keep of the tag.
 */
#include "video/video_module.h"

#include <memory>

#include "display/display_system.h"
#include "render/surface_manager.h"
#include "script/module_host.h"
#include "sound/sound_service.h"
#include "video/video_declarations.h"
#include "video/video_service.h"

namespace {

bool install(CModuleHost& host, const CModuleContext&) {
  CEngineServices& services = host.services();
  CSoundService* sound = services.find<CSoundService>();
  auto service = std::make_shared<CVideoService>(host.interpreter(), services.share<CDisplaySystem>(),
                                                 services.share<CSurfaceManager>(), sound ? &sound->device() : nullptr);
  // The handlers below hold this plain pointer and own nothing, so the service must outlive them.
  CVideoService* raw = service.get();
  host.registerCommand(videoCommand("video"), [raw](IInterpreter&, const CArguments& arguments, bool) {
    // Presence decides, not the text: an id given as "" still means a layer.
    if (!arguments.has("id")) {
      raw->playMovie(arguments);
      return Keep::Nothing;
    }
    // A layer that could not be made leaves no tag to replay.
    return raw->playLayer(arguments) ? Keep::Tag : Keep::Nothing;
  });
  // After the sound module's step: the device has played this frame's
  // share of the movie's sound.
  host.frameParticipants().add(FramePhase::Sound, [raw](uint32_t now) { raw->update(now); });
  host.windowMessages().add([raw](const platform::Message& message) { return raw->windowMessage(message); });
  host.stateParticipants().add(service);
  services.provide<CVideoService>(service);
  return false;
}

}  // namespace

const CEngineModule kVideoModule{
    "video",
    install,
    {CServiceKey::of<CVideoService>("the video service")},
    {CServiceKey::of<CDisplaySystem>("the display system"), CServiceKey::of<CSurfaceManager>("the surface manager"),
     CServiceKey::of<CSoundService>("the sound system")},
    videoCommands(),
};
