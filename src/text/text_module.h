#pragma once
// The text subsystem's module: the message layers over the display, the
// style and message commands, the text's part in a game's state and the
// var command's font list. It needs the display system and its effect
// lists.

#include "script/engine_module.h"

class CEngineServices;
class CTextService;

extern const CEngineModule kTextModule;

// The text service of an engine that has the module; null otherwise.
CTextService* textServiceOf(const CEngineServices& services);
