#pragma once
// The text subsystem's module: the style commands (font, /font, fontinit,
// fontdefault) and the text service with the var command's font list.

#include "script/engine_module.h"

bool installTextModule(CVelmora& engine, const CModuleContext& context);

class CTextService;
// The text service of an engine that has the module; null otherwise.
CTextService* textServiceOf(CVelmora& engine);
