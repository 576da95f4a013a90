#pragma once
// The display subsystem's module: the display system for the window, the
// surface cache, the layer commands, the per-frame update and the var
// command's screen and layer answers.

#include "script/engine_module.h"

class CDisplaySystem;

// True when the display cannot be made (no window, or no renderer for it).
[[nodiscard]] bool installDisplayModule(CVelmora& engine, const CModuleContext& context);

// The display system of an engine that has the module; null otherwise.
CDisplaySystem* displaySystemOf(CVelmora& engine);
