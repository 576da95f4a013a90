#pragma once
// The style commands: font, /font, fontinit and fontdefault, working on the
// current message layer's style and font stack.

#include <memory>

class CFontState;
class CVelmora;

void registerFontCommands(CVelmora& engine, const std::shared_ptr<CFontState>& state);
