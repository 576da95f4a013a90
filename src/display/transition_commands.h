#pragma once
// trans: a screen transition from the front page to the back page, and
// the interpreter's wait for it.

#include <functional>
#include <memory>

class CDisplaySystem;
class ISurface;
class CModuleHost;

// loadRule reads a rule picture into a new surface (null when it cannot).
void registerTransitionCommands(CModuleHost& engine, CDisplaySystem& display,
                                std::function<std::shared_ptr<ISurface>(const std::string&)> loadRule);
