// Loads arbitrary bytes as a save file into the engine the program builds
// (on SDL's dummy video driver, in a game that waits): the file is refused
// or restored, and the engine goes on drawing frames either way.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/engine_builder.h"
#include "app/main_window.h"
#include "config/dynamic_variables.h"
#include "platform/window.h"
#include "save/save_service.h"
#include "script/engine.h"

namespace {

struct CFixture {
  std::unique_ptr<CMainWindow> window;
  IEngine* engine = nullptr;
  CSaveService* saves = nullptr;

  CFixture() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora-fuzz-save-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    std::ofstream(folder / "main.iet") << "[lyc id=bg color=203040 width=8 height=6][flip][@]\n";
    if (platform::initialiseDisplay({true, true})) std::abort();
    CDynamicVariables& store = CDynamicVariables::instance();
    store.setString("ini.Boot", "main.iet");
    store.setInt("ini.Width", 8);
    store.setInt("ini.Height", 6);
    window = std::make_unique<CMainWindow>([this](CMainWindow& main) -> std::unique_ptr<IEngineCore> {
      auto made = buildEngine(main);
      engine = made.get();
      return made;
    });
    if (window->createMain(platform::CW_CENTRED, platform::CW_CENTRED, 8, 6, "", platform::WS_OVERLAPPEDWINDOW) ||
        !engine) {
      std::abort();
    }
    saves = dynamic_cast<CSaveService*>(engine->modules().services().find<ISaveService>());
    if (!saves) std::abort();
    engine->frameStep(0);
  }
};

}  // namespace

// Never destroyed: the engine outlives the run, as the libraries it calls
// at its end may already be gone when statics are destroyed. Made before
// the first input, so that what starting the engine reaches is not taken
// for what an input reached.
CFixture* gFixture = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFixture = new CFixture;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static_cast<void>(gFixture->saves->loadBytes("fuzz.dat", data, size));
  gFixture->engine->frameStep(16);
  return 0;
}
