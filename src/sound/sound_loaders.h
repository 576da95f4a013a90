#pragma once
// Picks the decoder for a sound file: by the file's extension first, then
// by trying each decoder in turn; a name without a file tries each
// decoder's extensions appended ("bgm01" → bgm01.ogg, bgm01.OGG, bgm01.wav,
// bgm01.WAV).

#include <memory>
#include <string>
#include <vector>

#include "sound/sound.h"

class ISoundLoader {
 public:
  virtual ~ISoundLoader() = default;
  virtual std::vector<std::string> extensions() const = 0;
  // A new decoder opened on the file (already open); nullptr on failure.
  virtual std::unique_ptr<ISound> load(std::shared_ptr<CFile> file) const = 0;
};

// "wav" and "WAV".
std::unique_ptr<ISoundLoader> makeWaveLoader(TSoundFileOpener opener);
// "ogg" and "OGG".
std::unique_ptr<ISoundLoader> makeVorbisLoader(TSoundFileOpener opener);

class CSoundLoaders {
 public:
  explicit CSoundLoaders(TSoundFileOpener opener) : opener_(std::move(opener)) {}
  // The engine's set: Vorbis first, then WAVE.
  static std::shared_ptr<CSoundLoaders> standard(TSoundFileOpener opener);

  void add(std::unique_ptr<ISoundLoader> loader);
  // The decoder for the sound of that name; nullptr when nothing loads it.
  std::unique_ptr<ISound> load(const std::string& name) const;
  const TSoundFileOpener& opener() const { return opener_; }

 private:
  std::unique_ptr<ISound> tryLoader(const ISoundLoader& loader, const std::string& name) const;

  TSoundFileOpener opener_;
  std::vector<std::unique_ptr<ISoundLoader>> loaders_;
};
