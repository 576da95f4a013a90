#pragma once
// The style commands: font, /font, fontinit and fontdefault, working on the
// current message layer's style and font stack.

#include <memory>

class CFontState;
class CModuleHost;
class CTextService;

void registerFontCommands(CModuleHost& engine, const std::shared_ptr<CTextService>& text);
