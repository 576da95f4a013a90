#pragma once
// lytween, lytweendel, tweenset, /tweenset (tweens on layers) and scetween,
// scein, sceout (the effect lists of message text).

class CDisplaySystem;
class CEffectLists;
class CSurfaceManager;
class CModuleHost;

#include <memory>

void registerTweenCommands(CModuleHost& engine, CDisplaySystem& display, std::shared_ptr<CSurfaceManager> surfaces,
                           std::shared_ptr<CEffectLists> effects);
