/*
 * Brings up an engine by installing its modules in an order that their needs allow. Each round of
 * installModules picks one waiting module, runs its install, then compares what the host now holds
 * with what the module declared, so the service set filled by one install decides who can go next.
 * The first failure ends the run with true and a text in problem, and createEngine answers it with
 * null.
 */
#include <vector>

#include "script/engine.h"
#include "script/velmora.h"

namespace {

bool meets(const CEngineServices& services, const CEngineModule& module) {
  for (const CServiceKey& need : module.needs) {
    if (!services.has(need.type)) return false;
  }
  return true;
}

// Who provides the service among the modules not yet installed; null for
// nobody.
const CEngineModule* provider(const std::vector<const CEngineModule*>& waiting, const CServiceKey& need) {
  for (const CEngineModule* module : waiting) {
    for (const CServiceKey& offered : module->provides) {
      if (offered.type == need.type) return module;
    }
  }
  return nullptr;
}

// The commands a module registered must be those it declares, so that the
// checker's table is the engine's.
bool undeclaredCommand(const CModuleHost& host, const CEngineModule& module, size_t from, std::string& problem) {
  // The host lists a name once, where it was first registered, so the entries from `from` on are
  // the names new since this module's install began.
  const std::vector<std::string>& names = host.commandNames();
  for (size_t at = from; at < names.size(); ++at) {
    bool declared = false;
    for (const CCommandDeclaration& command : module.commands) declared = declared || command.name == names[at];
    if (declared) continue;
    problem = std::string("the ") + module.name + " module registers the command " + names[at] + ", which it does not declare";
    return true;
  }
  for (const CCommandDeclaration& command : module.commands) {
    if (host.findCommand(command.name)) continue;
    problem = std::string("the ") + module.name + " module declares the command " + std::string(command.name) +
              ", which it does not register";
    return true;
  }
  return false;
}

// The front module has an unmet need when installModules calls this, since its search would
// otherwise have picked it; the last return is a fallback. The list must not be empty.
std::string unmetNeed(const CEngineServices& services, const std::vector<const CEngineModule*>& waiting) {
  const CEngineModule& module = *waiting.front();
  for (const CServiceKey& need : module.needs) {
    if (services.has(need.type)) continue;
    const CEngineModule* other = provider(waiting, need);
    if (!other) return std::string("the ") + module.name + " module needs " + need.name + ", which no module provides";
    return std::string("the ") + module.name + " module needs " + need.name + " of the " + other->name +
           " module, which waits for it in turn";
  }
  return std::string("the ") + module.name + " module cannot be installed";
}

}  // namespace

bool installModules(CModuleHost& host, std::span<const CEngineModule> modules, const CModuleContext& context,
                    std::string& problem) {
  std::vector<const CEngineModule*> waiting;
  for (const CEngineModule& module : modules) waiting.push_back(&module);
  CEngineServices& services = host.services();
  // Each round searches again from the front: if A needs what B provides and the list is A, B, the
  // first round installs B and the second A.
  while (!waiting.empty()) {
    // The first module, in the listed order, whose needs are met.
    auto next = waiting.begin();
    while (next != waiting.end() && !meets(services, **next)) ++next;
    if (next == waiting.end()) {
      problem = unmetNeed(services, waiting);
      return true;
    }
    // Refers to the caller's span element, not to the vector's slot, so it outlives the erase that
    // invalidates `next`.
    const CEngineModule& module = **next;
    waiting.erase(next);
    const size_t commandsBefore = host.commandNames().size();
    if (module.install(host, context)) {
      problem = std::string("the ") + module.name + " module could not start";
      return true;
    }
    if (undeclaredCommand(host, module, commandsBefore, problem)) return true;
    // Checked at once, so that a broken promise is reported against this module and not later as
    // another's unmet need.
    for (const CServiceKey& offered : module.provides) {
      if (services.has(offered.type)) continue;
      problem = std::string("the ") + module.name + " module did not provide " + offered.name;
      return true;
    }
  }
  return false;
}

std::unique_ptr<IEngine> createEngine(IEngineHost* host, std::span<const CEngineModule> modules,
                                      const CModuleContext& context, std::string& problem) {
  auto engine = std::make_unique<CVelmora>(host);
  if (installModules(engine->modules(), modules, context, problem)) return nullptr;
  return engine;
}
