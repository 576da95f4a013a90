/*
 * Builds the display for a host that has a window and wires it into the engine: commands, a
 * per-frame update, a part in the saved state and four services. The display system has to be
 * created first, because the surface factory works through its renderer. One surface cache is
 * shared by the commands and the service, whose scene reset empties it. A true result means
 * failure, here and in the calls that install checks.
 */
#include "display/display_module.h"

#include <memory>

#include "config/dynamic_variables.h"
#include "input/input.h"
#include "display/animation_commands.h"
#include "display/display_declarations.h"
#include "display/display_service.h"
#include "display/display_state.h"
#include "display/display_system.h"
#include "display/effect_lists.h"
#include "display/layer_commands.h"
#include "display/layer_event_commands.h"
#include "display/screenshot_commands.h"
#include "display/transition_commands.h"
#include "display/tween_info_serializer.h"
#include "display/tween_commands.h"
#include "timing/tween_registry.h"
#include "render/engine_image_loaders.h"
#include "render/graphics_renderer.h"
#include "render/image_loaders.h"
#include "render/memory_surface.h"
#include "render/surface_manager.h"
#include "script/interpreter.h"
#include "script/module_host.h"

namespace {

bool install(CModuleHost& host, const CModuleContext& context) {
  if (!context.window) return true;
  auto display = std::make_shared<CDisplaySystem>(*context.window, context.input);
  auto loaders = makeEngineImageLoaders();
  // loadFile returns true on failure, which becomes the null that TImageLoader promises. The
  // lambda shares ownership of the loaders, so copies of it stay usable after install returns.
  const CDisplaySystem::TImageLoader loadPicture = [loaders](const std::string& file) -> std::shared_ptr<ISurface> {
    auto surface = std::make_shared<CSurface>();
    if (loaders->loadFile(surface.get(), file)) return nullptr;
    return surface;
  };
  // Nothing has been given to the host yet, so a failure here leaves it unchanged and the local
  // pointer releases the display.
  if (display->create(CDisplaySystem::settingsFromConfiguration(), loadPicture)) return true;
  CDisplaySystem* raw = display.get();
  IInterpreter* interpreter = &host.interpreter();
  // A GL start failure met in create is not lost by setting the log only now: the display keeps
  // the text until its first render.
  raw->setProblemLog([interpreter](const std::string& text) { interpreter->log(LOG_ERROR, text); });
  const int32_t cacheLimit = CDynamicVariables::instance().getInt("ini.SurfaceCacheSize");
  auto surfaces = std::make_shared<CSurfaceManager>(
      [raw] { return raw->getRenderer()->createSurface(); },
      [loaders](ISurface& surface, const std::string& name) { return loaders->loadFile(&surface, name); }, cacheLimit);

  registerLayerCommands(host, *raw, surfaces);
  auto effects = std::make_shared<CEffectLists>();
  // The effect lists go into save slots through it.
  CTweenInfoSerializer::registerOnce();
  registerTweenCommands(host, *raw, surfaces, effects);
  registerAnimationCommands(host, *raw, surfaces);
  registerTransitionCommands(host, *raw, loadPicture);
  registerScreenshotCommands(host, *raw, surfaces);
  registerLayerEventCommands(host, *raw);  // before the update that raises the events
  host.frameParticipants().add(FramePhase::Display, [raw](uint32_t) { raw->update(); });
  auto service = std::make_shared<CDisplayService>(display, surfaces, *context.window, effects);
  // The state keeps a plain reference to the service, so the service must outlive it.
  host.stateParticipants().add(std::make_shared<CDisplayState>(host.interpreter(), *service));
  host.services().provide<IDisplayService>(service);
  host.services().provide<CDisplaySystem>(display);
  host.services().provide<CEffectLists>(effects);
  host.services().provide<CSurfaceManager>(surfaces);
  return false;
}

}  // namespace

// The four provided keys match the provide calls in install; change both together.
const CEngineModule kDisplayModule{
    "display",
    install,
    {CServiceKey::of<IDisplayService>("the display service"), CServiceKey::of<CDisplaySystem>("the display system"),
     CServiceKey::of<CEffectLists>("the text effect lists"), CServiceKey::of<CSurfaceManager>("the surface manager")},
    {CServiceKey::of<CTweenRegistry>("the tween clock")},
    displayCommands(),
};

CDisplaySystem* displaySystemOf(const CEngineServices& services) { return services.find<CDisplaySystem>(); }
