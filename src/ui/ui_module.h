#pragma once
// The widget module: the dialog box, the name input of the ime command in
// its two forms, and sliders in the display system's element map. It needs
// the display system and the message layers.

#include "script/engine_module.h"

extern const CEngineModule kUiModule;
