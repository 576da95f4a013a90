#pragma once
// The save files as a module: the save service the interpreter writes the
// global files and the click-wait autosave through, the save, load and
// autosave commands, and the autosave on leaving through the window.

#include "script/engine_module.h"

extern const CEngineModule kSaveModule;
