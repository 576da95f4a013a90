#pragma once
// The engine as its builder hands it out: the core the main window drives
// (engine_core.h), the interpreter its modules see
// (interpreter.h, which also writes and reads the whole state of a game as
// a save slot) and the host they install into (module_host.h). Nothing
// outside the script subsystem needs more of the interpreter core.

#include <memory>
#include <span>
#include <string>

#include "script/engine_core.h"
#include "script/engine_host.h"
#include "script/engine_module.h"
#include "script/interpreter.h"
#include "script/module_host.h"

class IEngine : public IEngineCore, public IInterpreter {
 public:
  // Both bases ask these; the engine answers them once.
  int32_t state() const override = 0;
  bool isSkipping() const override = 0;

  virtual CModuleHost& modules() = 0;
};

// A new engine core for host (null: an engine without a window) with the
// modules installed, each after those whose services it needs. Null, with
// the reason in problem, when a module's need is never met or its install
// fails.
std::unique_ptr<IEngine> createEngine(IEngineHost* host, std::span<const CEngineModule> modules,
                                      const CModuleContext& context, std::string& problem);

// Installs the modules into host in an order that meets every need; true,
// with the reason in problem, when that cannot be done.
bool installModules(CModuleHost& host, std::span<const CEngineModule> modules, const CModuleContext& context,
                    std::string& problem);
