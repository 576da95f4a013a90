#pragma once
// The video subsystem's module: the video command, the movie over the
// window with its sound through the sound device, and animation layers.
// It needs the display system, the surface manager and the sound service.

#include "script/engine_module.h"

extern const CEngineModule kVideoModule;
