/*
 * Assembles the interpreter core from a fixed table of subsystem modules and packs it with the PNG
 * writer for the entry. The modules are copied into a vector and go to createEngine with the
 * window's handle and input. The entry hands the factory from engineParts to CMainWindow, so the
 * core is built on the window's demand.
 */
#include "app/engine_builder.h"

#include "app/main_window.h"
#include "display/display_module.h"
#include "lua/lua_module.h"
#include "net/net_module.h"
#include "timing/timing_module.h"
#include "platform/ui.h"
#include "render/png_writer.h"
#include "save/save_module.h"
#include "sound/sound_module.h"
#include "storage/game_text.h"
#include "text/text_module.h"
#include "ui/ui_module.h"
#include "video/video_module.h"

extern const char* const kStartupErrorCaption;

namespace {

// Every subsystem's module. A new subsystem adds its module here; the
// engine installs each after the modules whose services it needs.
const CEngineModule* const kModules[] = {
    &kTimingModule,
    &kDisplayModule,
    &kTextModule,
    &kSoundModule,
    &kVideoModule,
    &kLuaModule,
    &kSaveModule,
    &kUiModule,
    &kNetModule,
};

}  // namespace

std::vector<CEngineModule> engineModules() {
  std::vector<CEngineModule> modules;
  for (const CEngineModule* module : kModules) modules.push_back(*module);
  return modules;
}

std::unique_ptr<IEngine> buildEngine(CMainWindow& window) {
  const CModuleContext context{window.getHandle(), window.input()};
  std::string problem;
  std::unique_ptr<IEngine> engine = createEngine(&window, engineModules(), context, problem);
  // A null engine with an empty problem text gets no box; the caller then learns of the failure
  // only from the null result.
  if (!engine && !problem.empty()) {
    platform::messageBox("velmora: " + problem, gameText(kStartupErrorCaption), platform::MB_OK);
  }
  return engine;
}

EngineParts engineParts() {
  EngineParts parts;
  parts.engineFactory = [](CMainWindow& window) -> std::unique_ptr<IEngineCore> { return buildEngine(window); };
  parts.snapshotWriter = [](const std::string& path, const uint32_t* pixels, int width, int height, int pitch) {
    // The pitch is in bytes: the headless runner passes width * 4 for its 32-bit pixels.
    return writePng(path, pixels, width, height, pitch, false);
  };
  return parts;
}
