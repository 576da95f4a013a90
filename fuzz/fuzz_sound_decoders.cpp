// The WAVE and Vorbis decoders on any bytes: the input split in two at a
// point its first byte chooses, the first part an introduction ("x_a") and
// the second its loop part ("x_b"), each tried by both decoders; whatever
// opens is read to its end (within a limit), rewound and read again, and
// played for a few frames on the silent device.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound_device.h"
#include "render/image_memory_file.h"
#include "sound/sound_player.h"
#include "sound/vorbis.h"
#include "sound/wave.h"

namespace {

class CNamedMemoryFile : public CImageMemoryFile {
 public:
  CNamedMemoryFile(const void* data, std::size_t size, std::string name)
      : CImageMemoryFile(data, size), name_(std::move(name)) {}
  const std::string& getName() const override { return name_; }

 private:
  std::string name_;
};

constexpr std::size_t kMaxDecoded = 8u << 20;

void drain(ISound& sound) {
  std::vector<unsigned char> buffer(65536);
  std::size_t total = 0;
  for (;;) {
    const long got = sound.read(buffer.data(), buffer.size());
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
    if (total > kMaxDecoded) break;
  }
  sound.continuationLength();
}

template <typename TDecoder>
void exercise(const TSoundFileOpener& opener, const std::string& name) {
  auto first = std::make_shared<TDecoder>(opener);
  auto file = opener(name);
  if (!file || first->open(file)) return;
  drain(*first);
  first->rewind();
  drain(*first);
  auto device = platform::openSilentSoundDevice(nullptr);
  for (const bool whole : {false, true}) {
    CSoundPlayer player(*device);
    auto sound = std::make_shared<TDecoder>(opener);
    if (sound->open(opener(name)) || player.open(sound, whole, 20)) continue;
    player.play(!whole);
    for (uint32_t now = 1; now < 200; now += 17) {
      device->update(now);
      player.update();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t split = size == 0 ? 0 : 1 + (static_cast<std::size_t>(data[0]) * (size - 1)) / 255;
  for (const char* extension : {".wav", ".ogg"}) {
    const std::string intro = std::string("x_a") + extension;
    const TSoundFileOpener opener = [&, extension](const std::string& name) -> std::shared_ptr<CFile> {
      if (name == intro) return std::make_shared<CNamedMemoryFile>(data, split, name);
      if (name == std::string("x_b") + extension) {
        return std::make_shared<CNamedMemoryFile>(data + split, size - split, name);
      }
      return nullptr;
    };
    exercise<CWave>(opener, intro);
    exercise<CVorbis>(opener, intro);
  }
  return 0;
}
