// The movie player on any bytes: whatever opens as a movie is played on
// the silent device for up to ten seconds of frames, drawn each frame into
// a frame composed for no screen.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "display/display_system.h"
#include "platform/sound_device.h"
#include "platform/window.h"
#include "render/image_memory_file.h"
#include "video/movie_player.h"
#include "video/movie_source.h"

namespace {

class CSizeOnlyWindow : public platform::CPlatformWindow {
 public:
  CSizeOnlyWindow() { setPlacement(0, 0, 64, 48, platform::WS_POPUP); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CSizeOnlyWindow window;
  static CDisplaySystem display(window, nullptr);
  static const bool created = !display.create(CDisplaySystem::CSettings{}, {});
  static std::unique_ptr<platform::ISoundDevice> device = platform::openSilentSoundDevice({});
  if (!created) return 0;
  CVideo movie(device.get());
  std::string reason;
  if (movie.play(std::make_unique<CFileMovieSource>(std::make_shared<CImageMemoryFile>(data, size)), 1, reason))
    return 0;
  display.setCover([&movie](IGraphicsRenderer& renderer) { movie.draw(renderer); });
  for (uint32_t frame = 1; frame <= 600 && !movie.reachedEnd(); ++frame) {
    const uint32_t now = 1 + frame * 1000 / 60;
    device->update(now);
    movie.update(now);
    display.render();
  }
  display.setCover({});
  return 0;
}
