#pragma once
// The sound loaders the engine uses: Vorbis, then WAVE, over the
// pack-aware files of the game folder.

#include <memory>

class CSoundLoaders;

std::shared_ptr<CSoundLoaders> makeEngineSoundLoaders();
