#include "sound/sound_module.h"

#include <memory>

#include "platform/files.h"
#include "platform/sound_device.h"
#include "platform/ui.h"
#include "script/engine_module.h"
#include "script/velmora.h"
#include "sound/engine_sound_loaders.h"
#include "sound/sound_commands.h"
#include "sound/sound_loaders.h"
#include "sound/sound_service.h"

bool installSoundModule(CVelmora& engine, const CModuleContext&) {
  auto device = platform::openSoundDevice(platform::isHeadless(), [](const std::string& notice) {
    if (platform::soundNoticesWanted()) platform::consoleWrite("velmora: " + notice + "\n");
  });
  auto service = std::make_shared<CSoundService>(engine, std::move(device), makeEngineSoundLoaders());
  CSoundService* raw = service.get();
  registerSoundCommands(engine, *raw);
  engine.frameParticipants().add(FramePhase::Sound, [raw](uint32_t now) { raw->update(now); });
  engine.frameParticipants().add(FramePhase::Volume, [raw](uint32_t) { raw->synchroniseVolumes(); });
  engine.services().install(std::shared_ptr<ISoundService>(service));
  return false;
}
