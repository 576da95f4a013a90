#pragma once
// anime (init, add, end) builds a frame animation at a layer id; animedel
// removes it as lydel does.

#include <memory>

class CDisplaySystem;
class CSurfaceManager;
class CModuleHost;

void registerAnimationCommands(CModuleHost& engine, CDisplaySystem& display, std::shared_ptr<CSurfaceManager> surfaces);
