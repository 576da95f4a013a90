#include "app/engine_builder.h"

#include "app/main_window.h"
#include "display/display_module.h"
#include "display/tween_registry.h"
#include "render/png_writer.h"
#include "script/velmora.h"
#include "sound/sound_module.h"
#include "text/text_module.h"

namespace {

// Every subsystem's module, in the order they are installed. A new
// subsystem adds its module here.
constexpr TEngineModule kModules[] = {
    installDisplayModule,
    installTextModule,
    installSoundModule,
};

}  // namespace

std::unique_ptr<CVelmora> buildEngine(CMainWindow& window) {
  auto engine = std::make_unique<CVelmora>(&window);
  const CModuleContext context{window.getHandle(), window.input()};
  for (TEngineModule install : kModules) {
    if (install(*engine, context)) return nullptr;
  }
  return engine;
}

EngineParts engineParts() {
  EngineParts parts;
  parts.engineFactory = [](CMainWindow& window) -> std::unique_ptr<IEngineCore> { return buildEngine(window); };
  parts.tweenUpdate = [](uint32_t now) { CTweenRegistry::instance().update(now); };
  parts.snapshotWriter = [](const std::string& path, const uint32_t* pixels, int width, int height, int pitch) {
    return writePng(path, pixels, width, height, pitch, false);
  };
  return parts;
}
