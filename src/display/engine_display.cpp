/*
 * Builds the display, then ties the layer commands and the engine's update and render hooks to it.
 * One set of image loaders serves both the side picture and the surface manager. The engine takes
 * ownership at the end, so the hooks and the surface factory keep only a raw pointer to the
 * display.
 */
#include "display/engine_display.h"

#include <memory>

#include "app/dynamic_variables.h"
#include "app/input.h"
#include "app/main_window.h"
#include "display/display_system.h"
#include "display/layer_commands.h"
#include "render/graphics_renderer.h"
#include "render/surface_manager.h"
#include "render/engine_image_loaders.h"
#include "render/image_loaders.h"
#include "render/memory_surface.h"
#include "script/velmora.h"

bool attachDisplaySystem(CVelmora& engine, CMainWindow& window) {
  auto display = std::make_shared<CDisplaySystem>(window, &CInput::instance());
  auto loaders = makeEngineImageLoaders();
  const CDisplaySystem::TImageLoader loadPicture = [loaders](const std::string& file) -> std::shared_ptr<ISurface> {
    auto surface = std::make_shared<CSurface>();
    if (loaders->loadFile(surface.get(), file)) return nullptr;
    return surface;
  };
  if (display->create(CDisplaySystem::settingsFromConfiguration(), loadPicture)) return true;
  // Taken before the move below empties the shared pointer. The object itself stays where it is,
  // so this pointer holds as long as the engine keeps the display.
  CDisplaySystem* raw = display.get();
  const int32_t cacheLimit = CDynamicVariables::instance().getInt("ini.SurfaceCacheSize");
  auto surfaces = std::make_shared<CSurfaceManager>(
      [raw] { return raw->getRenderer()->createSurface(); },
      [loaders](ISurface& surface, const std::string& name) { return loaders->loadFile(&surface, name); }, cacheLimit);
  registerLayerCommands(engine, *raw, surfaces);
  engine.hooks().displayUpdate = [raw](uint32_t) { raw->update(); };
  engine.hooks().render = [raw] { raw->render(); };
  engine.setDisplaySystem(std::move(display), raw->usesSoftwareRenderer());
  return false;
}
