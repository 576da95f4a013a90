#pragma once
// The network and debugging module: the script's web requests (httpget,
// httppost) and cloud save (unison), the debug commands (debug,
// debugprint, debugreload), the debug channel and the debug server.

#include "script/engine_module.h"

extern const CEngineModule kNetModule;
