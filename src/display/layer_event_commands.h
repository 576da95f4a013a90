#pragma once
// The layer event commands: setonclick, setonrollover, setonrollout,
// setondragin, setondrag, setondragout, their delon twins and lyevent.
// A handler is a copy of the tag that attached it, run through the engine's
// handler call when the layer's event step raises it. Within one frame only
// the topmost click (rollover) handler without penetration runs: the flags
// that say so are cleared by a frame participant that this installs, so it
// must be installed before the display's update.

class CDisplaySystem;
class CModuleHost;

void registerLayerEventCommands(CModuleHost& engine, CDisplaySystem& display);
