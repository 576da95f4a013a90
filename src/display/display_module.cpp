#include "display/display_module.h"

#include <memory>

#include "app/core/dynamic_variables.h"
#include "app/core/input.h"
#include "display/display_service.h"
#include "display/animation_commands.h"
#include "display/display_system.h"
#include "display/effect_lists.h"
#include "display/layer_commands.h"
#include "display/layer_event_commands.h"
#include "display/transition_commands.h"
#include "display/tween_commands.h"
#include "render/engine_image_loaders.h"
#include "render/graphics_renderer.h"
#include "render/image_loaders.h"
#include "render/memory_surface.h"
#include "render/surface_manager.h"
#include "script/velmora.h"

bool installDisplayModule(CVelmora& engine, const CModuleContext& context) {
  if (!context.window) return true;
  auto display = std::make_shared<CDisplaySystem>(*context.window, context.input);
  auto loaders = makeEngineImageLoaders();
  const CDisplaySystem::TImageLoader loadPicture = [loaders](const std::string& file) -> std::shared_ptr<ISurface> {
    auto surface = std::make_shared<CSurface>();
    if (loaders->loadFile(surface.get(), file)) return nullptr;
    return surface;
  };
  if (display->create(CDisplaySystem::settingsFromConfiguration(), loadPicture)) return true;
  CDisplaySystem* raw = display.get();
  const int32_t cacheLimit = CDynamicVariables::instance().getInt("ini.SurfaceCacheSize");
  auto surfaces = std::make_shared<CSurfaceManager>(
      [raw] { return raw->getRenderer()->createSurface(); },
      [loaders](ISurface& surface, const std::string& name) { return loaders->loadFile(&surface, name); }, cacheLimit);

  registerLayerCommands(engine, *raw, surfaces);
  auto effects = std::make_shared<CEffectLists>();
  registerTweenCommands(engine, *raw, surfaces, effects);
  registerAnimationCommands(engine, *raw, surfaces);
  registerTransitionCommands(engine, *raw, loadPicture);
  registerLayerEventCommands(engine, *raw);  // before the update that raises the events
  engine.frameParticipants().add(FramePhase::Display, [raw](uint32_t) { raw->update(); });
  engine.services().install(std::shared_ptr<IDisplayService>(std::make_shared<CDisplayService>(display, surfaces, *context.window, effects)));
  return false;
}

CDisplaySystem* displaySystemOf(CVelmora& engine) {
  auto* service = dynamic_cast<CDisplayService*>(&engine.services().display());
  return service ? &service->displaySystem() : nullptr;
}
