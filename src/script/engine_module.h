#pragma once
// A subsystem's one way into the engine. A module is declared once: its
// name, the services it provides and those it needs (by type), and its
// install step, which registers together its commands, its services, its
// per-frame work, its part in the game's state (state_participant.h) and
// its listeners. The engine builder installs every module after those it
// needs and refuses to start, naming the module and the service, when a
// need is never met. True = failed: the engine cannot start.

#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "script/command_declaration.h"

class CInput;
class CModuleHost;
namespace platform {
class CPlatformWindow;
}

// What modules may take from the program that builds the engine.
struct CModuleContext {
  platform::CPlatformWindow* window = nullptr;  // null: no window
  CInput* input = nullptr;                      // null: no input
};

// A service by its type, with the words that name it in a message.
struct CServiceKey {
  std::type_index type;
  const char* name;

  template <class T>
  static CServiceKey of(const char* name) {
    return CServiceKey{std::type_index(typeid(T)), name};
  }
};

using TModuleInstall = bool (*)(CModuleHost& host, const CModuleContext& context);

struct CEngineModule {
  const char* name;
  TModuleInstall install;
  std::vector<CServiceKey> provides;
  std::vector<CServiceKey> needs;
  // Every command the install registers, and no other.
  std::span<const CCommandDeclaration> commands = {};
};
