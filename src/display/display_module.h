#pragma once
// The display subsystem's module: the display system for the window, the
// surface cache, the layer commands, the per-frame update, the layer
// records of a game's state and the var command's screen and layer
// answers. It needs a window and the tween clock.

#include "script/engine_module.h"

class CDisplaySystem;
class CEngineServices;

extern const CEngineModule kDisplayModule;

// The display system of an engine that has the module; null otherwise.
CDisplaySystem* displaySystemOf(const CEngineServices& services);
