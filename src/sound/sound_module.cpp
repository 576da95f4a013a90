#include "sound/sound_module.h"

#include <memory>

#include "timing/tween_registry.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/sound_device.h"
#include "platform/ui.h"
#include "script/module_host.h"
#include "sound/engine_sound_loaders.h"
#include "sound/sound_commands.h"
#include "sound/sound_declarations.h"
#include "sound/sound_loaders.h"
#include "sound/sound_service.h"

namespace {

bool install(CModuleHost& host, const CModuleContext&) {
  // On the virtual clock of a repeatable run the sound goes at the frames'
  // pace, silent, even in a window: a movie's pictures follow its sound,
  // and a sound card's pace would make them depend on the machine.
  const bool frameClock = platform::onVirtualClock();
  auto device = platform::openSoundDevice(platform::isHeadless() || frameClock, [](const std::string& notice) {
    if (platform::soundNoticesWanted()) platform::consoleWrite("velmora: " + notice + "\n");
  });
  auto service = std::make_shared<CSoundService>(host.interpreter(), std::move(device), makeEngineSoundLoaders());
  CSoundService* raw = service.get();
  registerSoundCommands(host, *raw);
  host.frameParticipants().add(FramePhase::Sound, [raw](uint32_t now) { raw->update(now); });
  host.frameParticipants().add(FramePhase::Volume, [raw](uint32_t) { raw->synchroniseVolumes(); });
  host.stateParticipants().add(service);
  host.services().provide<ISoundService>(service);
  host.services().provide<CSoundService>(service);
  return false;
}

}  // namespace

const CEngineModule kSoundModule{
    "sound",
    install,
    {CServiceKey::of<ISoundService>("the sound service"), CServiceKey::of<CSoundService>("the sound system")},
    {CServiceKey::of<CTweenRegistry>("the tween clock")},
    soundCommands(),
};
