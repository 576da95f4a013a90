#include "display/screenshot_commands.h"

#include <cstdio>

#include "config/dynamic_variables.h"
#include "display/display_declarations.h"
#include "display/display_system.h"
#include "display/layer_messages.h"
#include "platform/files.h"
#include "render/png_writer.h"
#include "render/surface.h"
#include "render/surface_manager.h"
#include "script/module_host.h"
#include "storage/file_command.h"
#include "storage/game_text.h"
#include "storage/name_separators.h"

namespace {

// Opens the file in the save folder (its missing folders made) with the
// save folder as the current directory, and goes back to the game folder
// whatever happens. nullptr when it cannot be opened.
std::FILE* openInSaveFolder(const std::string& name) {
  const CDynamicVariables& store = CDynamicVariables::instance();
  if (platform::setCurrentDirectory(store.getString("SaveDataPath"))) return nullptr;
  std::FILE* file = createFileWithFolders(name);
  (void)platform::setCurrentDirectory(store.getString("GameDataPath"));  // the game folder was entered at start
  return file;
}

void saveScreenshot(IInterpreter& e, CDisplaySystem& display, CSurfaceManager& surfaces, const CArguments& arguments) {
  const int width = arguments.has("width") ? arguments.integer("width") : display.getSceneWidth();
  const int height = arguments.has("height") ? arguments.integer("height") : display.getSceneHeight();
  if (width < 1 || height < 1) {
    e.log(LOG_ERROR, e.where(arguments.block()) + gameText(kScreenshotParameterMessage));
    return;
  }
  std::string problem;
  const std::shared_ptr<ISurface> thumbnail = display.makeThumbnail(width, height, &problem);
  // Before any takess there is nothing to save, and nothing is written.
  if (!thumbnail) {
    if (!problem.empty()) e.log(LOG_ERROR, e.where(arguments.block()) + gameText(kScreenshotSizeMessage) + problem);
    return;
  }
  CPngSink sink;
  if (writePng(*thumbnail, sink, -1)) return;
  const std::string file = arguments.text("file");
  // A file that cannot be made is passed over without a word.
  if (std::FILE* out = openInSaveFolder(screenshotFileName(file))) (void)writeSinkAndClose(sink, out);
  surfaces.uncache(file);
}

}  // namespace

std::string screenshotFileName(const std::string& file) {
  const std::vector<std::size_t> folders = separatorPositions(file, '\\');
  const std::vector<std::size_t> slashes = separatorPositions(file, '/');
  std::size_t nameStart = 0;
  if (!folders.empty()) nameStart = folders.back() + 1;
  if (!slashes.empty()) nameStart = std::max(nameStart, slashes.back() + 1);
  return file.find('.', nameStart) == std::string::npos ? file + ".png" : file;
}

void registerScreenshotCommands(CModuleHost& engine, CDisplaySystem& display, std::shared_ptr<CSurfaceManager> surfaces) {
  CDisplaySystem* d = &display;
  engine.registerCommand(displayCommand("takess"), [d](IInterpreter&, const CArguments&, bool) { d->takeScreenshot(); });
  engine.registerCommand(displayCommand("savess"), [d, surfaces](IInterpreter& e, const CArguments& arguments, bool) {
    saveScreenshot(e, *d, *surfaces, arguments);
  });
}
