#pragma once
// The sound subsystem's module: the decoders, the device, the music and
// effect managers, the commands and the per-frame work.

struct CModuleContext;
class CVelmora;

bool installSoundModule(CVelmora& engine, const CModuleContext& context);
