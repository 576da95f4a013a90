#pragma once
// The layer commands lyc, lyprop, lydel, lyedit, lydrag and flip, entered
// into the engine's table. Layers are addressed by dotted ids from the root;
// lyc, lyprop and lydel change the back page, which flip shows; lyedit and
// lydrag act on the layer object itself, so they show at once.

#include <memory>

class CDisplaySystem;
class CSurfaceManager;
class CVelmora;

void registerLayerCommands(CVelmora& engine, CDisplaySystem& display, std::shared_ptr<CSurfaceManager> surfaces);
