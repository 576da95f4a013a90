#pragma once
// anime (init, add, end) builds a frame animation at a layer id; animedel
// removes it as lydel does.

#include <memory>

class CDisplaySystem;
class CSurfaceManager;
class CVelmora;

void registerAnimationCommands(CVelmora& engine, CDisplaySystem& display, std::shared_ptr<CSurfaceManager> surfaces);
