#pragma once
// A subsystem's one way into the engine core. Its install step registers,
// together, its commands, its service (engine_services.h, which carries
// its var-command answers), its per-frame work and its listeners; the
// engine builder runs every module's install in order. True = failed: the
// engine cannot start.

class CInput;
class CVelmora;
namespace platform {
class CPlatformWindow;
}

// What modules may take from the program that builds the engine.
struct CModuleContext {
  platform::CPlatformWindow* window = nullptr;  // null: no window
  CInput* input = nullptr;                      // null: no input
};

using TEngineModule = bool (*)(CVelmora& engine, const CModuleContext& context);
