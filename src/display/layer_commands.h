#pragma once
// The layer commands lyc, lyprop, lydel, lyedit, lydrag and flip, entered
// into the engine's table. Layers are addressed by dotted ids from the root;
// lyc, lyprop and lydel change the back page, which flip shows; lyedit and
// lydrag act on the layer object itself, so they show at once.

#include <memory>
#include <string>

class CArguments;
class CDisplaySystem;
class CModuleHost;
class IInterpreter;
class CScriptBlock;
class CSurfaceManager;
class IDisplayObject;

void registerLayerCommands(CModuleHost& engine, CDisplaySystem& display, std::shared_ptr<CSurfaceManager> surfaces);

// Shared with the animation, tween and transition commands:
// "file(line): [name key=\"value\"] ", how every layer message begins.
std::string layerMessagePrefix(IInterpreter& e, const CScriptBlock& block, const char* key);
// Script percent to 16.16 fixed point, truncating.
int percentToScale(int percent);
// The display properties of lyprop (left ... layermode) present in the
// command.
void applyLayerProperties(IDisplayObject& target, const CArguments& arguments);
// Deletes the layer at the id (every layer for the empty id), handing back
// the pictures it and the layers inside it took.
void deleteLayersOf(IInterpreter& e, CDisplaySystem& display, CSurfaceManager& surfaces, const std::string& id);
