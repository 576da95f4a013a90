/*
 * Hooks the tween registry's update into the frame's tween phase and offers the registry as an
 * engine service.
 */
#include "timing/timing_module.h"

#include <memory>

#include "timing/tween_registry.h"
#include "script/module_host.h"

namespace {

bool install(CModuleHost& host, const CModuleContext&) {
  CTweenRegistry& registry = CTweenRegistry::instance();
  // Holds the registry by reference, so CTweenRegistry::destroy() must wait until frames stop.
  host.frameParticipants().add(FramePhase::Tweens, [&registry](uint32_t now) { registry.update(now); });
  // The registry is the process's; the engine only names it.
  host.services().provide(std::shared_ptr<CTweenRegistry>(&registry, [](CTweenRegistry*) {}));
  return false;
}

}  // namespace

const CEngineModule kTimingModule{
    "timing",
    install,
    {CServiceKey::of<CTweenRegistry>("the tween clock")},
    {},
};
