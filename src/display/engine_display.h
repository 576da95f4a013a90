#pragma once
// Gives the interpreter core its display system.

class CMainWindow;
class CVelmora;

// Makes the display system for the main window from the configuration,
// hands it to the engine to own and points the engine's display update and
// render hooks at it. True when the display cannot be made.
bool attachDisplaySystem(CVelmora& engine, CMainWindow& window);
