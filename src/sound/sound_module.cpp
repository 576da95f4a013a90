#include "sound/sound_module.h"

#include <memory>

#include "platform/files.h"
#include "platform/sound_device.h"
#include "platform/ui.h"
#include "script/engine_module.h"
#include "script/velmora.h"
#include "sound/sound_commands.h"
#include "sound/sound_loaders.h"
#include "sound/sound_service.h"
#include "storage/pack_file_factory.h"

std::shared_ptr<CSoundLoaders> makeEngineSoundLoaders() {
  auto files = std::make_shared<CVelmoraPackFileFactory>();
  return CSoundLoaders::standard([files](const std::string& name) -> std::shared_ptr<CFile> {
    std::shared_ptr<CFile> file = files->create();
    if (!file || file->open(name)) return nullptr;
    return file;
  });
}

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
