/*
 * Hands the standard loaders an opener that makes a new file per name and, through its captured
 * pointer, keeps the factory alive.
 */
#include "sound/engine_sound_loaders.h"

#include "sound/sound_loaders.h"
#include "storage/pack_file_factory.h"

std::shared_ptr<CSoundLoaders> makeEngineSoundLoaders() {
  auto files = std::make_shared<CVelmoraPackFileFactory>();
  return CSoundLoaders::standard([files](const std::string& name) -> std::shared_ptr<CFile> {
    std::shared_ptr<CFile> file = files->create();
    if (!file || file->open(name)) return nullptr;
    return file;
  });
}
