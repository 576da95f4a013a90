#pragma once
// The sound subsystem's module: the decoders, the device, the music and
// effect managers, the commands, the per-frame work and the sound records
// of a game's state. It needs the tween clock for its fades.

#include "script/engine_module.h"

extern const CEngineModule kSoundModule;
