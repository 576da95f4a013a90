#pragma once
// The tween clock's module: every tween advances to the frame time before
// anything else of the frame runs. Display and sound need it.

#include "script/engine_module.h"

extern const CEngineModule kTimingModule;
