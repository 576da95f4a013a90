#pragma once
// The engine as the program runs it: the interpreter core with every
// subsystem's module installed, and what the entry plugs in around it.
// The velmora executable and every test that needs a whole engine build it
// here, so that they run what players run.

#include <memory>

#include "app/entry.h"
#include "script/engine.h"

class CMainWindow;

// The engine core for the main window, with every module installed; null
// when a module cannot start (the reason shown as a start-up error; the
// window's creation then fails).
std::unique_ptr<IEngine> buildEngine(CMainWindow& window);

// Every subsystem's module, as buildEngine installs them; their command
// tables are what the checker knows.
std::vector<CEngineModule> engineModules();

// The parts runVelmora takes: buildEngine and the PNG snapshot writer.
EngineParts engineParts();
