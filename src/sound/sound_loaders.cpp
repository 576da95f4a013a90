/*
 * Finds a decoder for a sound name by opening the file and letting the loaders try it in the order
 * they were added. An attempt that fails yields nullptr and the search moves on. tryLoader() opens
 * the file anew for an attempt, so a decoder does not start where a failed one stopped reading.
 */
#include "sound/sound_loaders.h"

#include <algorithm>

#include "sound/vorbis.h"
#include "sound/wave.h"
#include "storage/file.h"

namespace {

// TDecoder must be an ISound that can be built from an opener and whose open() returns true on
// failure. It gets the opener so that it can reach a continuation file itself.
template <typename TDecoder>
class CDecoderLoader : public ISoundLoader {
 public:
  CDecoderLoader(TSoundFileOpener opener, std::vector<std::string> extensions)
      : opener_(std::move(opener)), extensions_(std::move(extensions)) {}
  std::vector<std::string> extensions() const override { return extensions_; }
  std::unique_ptr<ISound> load(std::shared_ptr<CFile> file) const override {
    auto sound = std::make_unique<TDecoder>(opener_);
    if (sound->open(std::move(file))) return nullptr;
    return sound;
  }

 private:
  TSoundFileOpener opener_;
  std::vector<std::string> extensions_;
};

std::string extensionOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  const size_t slash = name.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return name.substr(dot + 1);
}

}  // namespace

std::unique_ptr<ISoundLoader> makeWaveLoader(TSoundFileOpener opener) {
  return std::make_unique<CDecoderLoader<CWave>>(std::move(opener), std::vector<std::string>{"wav", "WAV"});
}

std::unique_ptr<ISoundLoader> makeVorbisLoader(TSoundFileOpener opener) {
  return std::make_unique<CDecoderLoader<CVorbis>>(std::move(opener), std::vector<std::string>{"ogg", "OGG"});
}

std::shared_ptr<CSoundLoaders> CSoundLoaders::standard(TSoundFileOpener opener) {
  auto loaders = std::make_shared<CSoundLoaders>(opener);
  loaders->add(makeVorbisLoader(opener));
  loaders->add(makeWaveLoader(opener));
  return loaders;
}

void CSoundLoaders::add(std::unique_ptr<ISoundLoader> loader) {
  if (loader) loaders_.push_back(std::move(loader));
}

std::unique_ptr<ISound> CSoundLoaders::tryLoader(const ISoundLoader& loader, const std::string& name) const {
  std::shared_ptr<CFile> file = opener_(name);
  return file ? loader.load(std::move(file)) : nullptr;
}

std::unique_ptr<ISound> CSoundLoaders::load(const std::string& name) const {
  if (!opener_ || name.empty()) return nullptr;
  // This file is opened just to learn whether the name exists. If it does and no loader decodes
  // it, the search ends without trying names with an extension added.
  if (opener_(name)) {
    const std::string extension = extensionOf(name);
    for (const auto& loader : loaders_) {
      const std::vector<std::string> listed = loader->extensions();
      // The comparison is exact, so "theme.Ogg" is in neither standard list and is left to the
      // second pass.
      if (extension.empty() || std::find(listed.begin(), listed.end(), extension) == listed.end()) continue;
      if (auto sound = tryLoader(*loader, name)) return sound;
    }
    for (const auto& loader : loaders_) {
      if (auto sound = tryLoader(*loader, name)) return sound;
    }
    return nullptr;
  }
  for (const auto& loader : loaders_) {
    for (const std::string& extension : loader->extensions()) {
      // A bgm01.ogg that fails to decode does not end the search; bgm01.OGG and the WAVE names
      // follow.
      if (auto sound = tryLoader(*loader, name + "." + extension)) return sound;
    }
  }
  return nullptr;
}
