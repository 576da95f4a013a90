#include "app/entry.h"

#include "app/boot.h"
#include "app/command_line.h"
#include "app/configuration.h"
#include "app/dynamic_variables.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "storage/encoding.h"
#include "storage/game_text.h"
#include "storage/pack_file.h"

namespace {

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The game folder as an absolute UTF-8 path without a trailing separator.
std::string absoluteGameFolder(const LaunchOptions& options, const std::string& applicationPath) {
  std::string folder = options.gameFolder;
  if (folder.empty()) return folderOf(applicationPath);
  if (folder[0] != '/') folder = platform::currentDirectory() + "/" + folder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Whether the boot script can be opened, as the script loader will try it:
// the name as given, then with ".iet" added.
bool bootScriptExists(const std::string& boot) {
  for (const std::string& name : {boot, boot + ".iet"}) {
    CVelmoraPackFile file;
    if (!name.empty() && !file.open(name)) {
      file.close();
      return true;
    }
  }
  return false;
}

void tearDown() { CDynamicVariables::destroy(); }

}  // namespace

int runVelmora(const LaunchOptions& options) {
  platform::setHeadless(options.headless);
  CDynamicVariables& store = CDynamicVariables::instance();

  store.setMap("ApplicationArguments", parseCommandLine(options.engineCommandLine));
  const std::string applicationPath = platform::modulePath();
  store.setString("ApplicationPath", applicationPath);

  const std::string gameFolderUtf8 = absoluteGameFolder(options, CCodePage::toUtf8(applicationPath, 0));
  std::string gameFolder = CCodePage::fromUtf8(gameFolderUtf8, platform::textEncoding());
  if (platform::setCurrentDirectory(gameFolder)) {
    platform::messageBox(gameText("ゲームフォルダを開けません: ") + gameFolder, gameText(kStartupErrorCaption), platform::MB_ICONERROR);
    tearDown();
    return kExitStartupFailed;
  }
  store.setString("GameDataPath", gameFolder);
  setPackPath(choosePackPath(applicationPath, gameFolder));

  readConfiguration(store);
  const int encoding = encodingFromCharset(store.getString("ini.Charset"));
  if (encoding != platform::textEncoding()) {
    // Paths read before the configuration said which encoding names are in.
    platform::setTextEncoding(encoding);
    gameFolder = CCodePage::fromUtf8(gameFolderUtf8, encoding);
    store.setString("GameDataPath", gameFolder);
    store.setString("ApplicationPath", platform::modulePath());
  }

  if (screenSaverGate(store) == ScreenSaverGate::Exit) {
    tearDown();
    return kExitOk;
  }
  store.setString("SaveDataPath", resolveSaveFolder(store));

  const std::string boot = store.getString("ini.Boot");
  if (!bootScriptExists(boot)) {
    platform::messageBox(bootFailureText(packPath(), store), gameText(kStartupErrorCaption), platform::MB_ICONERROR);
    tearDown();
    return kExitStartupFailed;
  }

  platform::consoleWrite("velmora: " + gameFolderUtf8 + ": configuration read, boot script \"" +
                         CCodePage::toUtf8(boot, encoding) +
                         "\" found. This build has no window or script interpreter yet, so the game "
                         "does not run further.\n");
  tearDown();
  return kExitOk;
}
