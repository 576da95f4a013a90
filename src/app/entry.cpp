/*
 * Takes a parsed command line through start-up, the game loop and teardown to an exit status. The
 * order of the steps matters: the game folder is entered first, then the archive is chosen, the
 * configuration read, the save folder resolved, and the display and clock set up, with results
 * shared through the CDynamicVariables store. Window and headless runner live in an inner scope so
 * that they are gone before tearDown destroys what they use. Platform calls and helpers that
 * return bool for an outcome return true on failure.
 */
#include "app/entry.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/boot.h"
#include "config/command_line.h"
#include "config/configuration.h"
#include "config/dynamic_variables.h"
#include "input/input.h"
#include "app/input_timeline.h"
#include "platform/clock.h"
#include "platform/sound_device.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "storage/encoding.h"
#include "storage/game_text.h"
#include "storage/pack_file.h"
#include "platform/shown_bytes.h"

namespace {

// Cuts at the last separator of either kind, so "/games/a/velmora" gives "/games/a". A name
// without a separator gives an empty string, and so does a file directly under "/".
std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A path the user typed, made absolute against the folder velmora started in
// (the game folder becomes the current directory later).
std::string absoluteUserPath(const std::string& path, const std::string& startFolder) {
  // An empty path stays empty, so an option that was not given does not turn into the start
  // folder.
  if (path.empty() || path[0] == '/') return path;
  return startFolder + "/" + path;
}

// Without a game folder option the executable's own folder is used. A given folder loses its
// trailing slashes, but a lone "/" is kept: "/games/x//" becomes "/games/x".
std::string absoluteGameFolder(const LaunchOptions& options, const std::string& applicationPath,
                               const std::string& startFolder) {
  std::string folder = options.gameFolder;
  if (folder.empty()) return folderOf(applicationPath);
  folder = absoluteUserPath(folder, startFolder);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool readTimeline(const std::string& path, std::vector<TimelineEvent>& events) {
  std::ifstream file(path, std::ios::binary);
  std::error_code ignored;
  // The separate file type check is needed because opening a directory as a stream can succeed on
  // some systems and would then read as an empty timeline.
  if (!file || !std::filesystem::is_regular_file(path, ignored)) {
    platform::consoleWrite("velmora: --input: cannot read " + shownBytes(path) + "\n");
    return true;
  }
  std::ostringstream text;
  text << file.rdbuf();
  std::string error;
  if (parseInputTimeline(text.str(), events, error)) {
    // The parser's error already starts with the line number, so the message reads as path:line:
    // reason.
    platform::consoleWrite("velmora: --input: " + shownBytes(path) + ":" + error + "\n");
    return true;
  }
  return false;
}

uint32_t windowStyle(const CDynamicVariables& store) {
  // Frameless wins over Resizable when both are set.
  if (store.getBool("ini.Frameless")) return platform::WS_POPUP;
  return store.getBool("ini.Resizable") ? platform::WS_OVERLAPPEDWINDOW : platform::WS_FIXEDWINDOW;
}

// Teardown in the order the pieces depend on each other.
void tearDown() {
  CDynamicVariables::destroy();
  CInput::destroy();
  platform::destroyClock();
  platform::shutdownDisplay();
  platform::setDesktopSizeOverride({});
}

}  // namespace

int runVelmora(const LaunchOptions& launch, const EngineParts& parts) {
  // A copy, because the snapshot paths are rewritten below. The runner keeps a reference to it, so
  // it must live as long as the runner does.
  LaunchOptions options = launch;
  // Must be read before the game folder becomes the current directory, or relative paths from the
  // command line would resolve against the wrong folder.
  const std::string startFolder = CCodePage::toUtf8(platform::currentDirectory(), platform::textEncoding());
  for (SnapshotRequest& snapshot : options.snapshots) snapshot.path = absoluteUserPath(snapshot.path, startFolder);
  std::vector<TimelineEvent> timeline;
  // Checked before any global state is set, which is why this return needs no tearDown.
  if (!options.inputFile.empty() && readTimeline(absoluteUserPath(options.inputFile, startFolder), timeline)) {
    return kExitUsage;
  }

  platform::setHeadless(options.headless);
  platform::setSoundNotices(options.verbose);
  CDynamicVariables& store = CDynamicVariables::instance();
  store.setMap("ApplicationArguments", parseCommandLine(options.engineCommandLine));
  const std::string applicationPath = platform::modulePath();
  store.setString("ApplicationPath", applicationPath);

  const std::string gameFolderUtf8 =
      absoluteGameFolder(options, CCodePage::toUtf8(applicationPath, platform::textEncoding()), startFolder);
  std::string gameFolder = CCodePage::fromUtf8(gameFolderUtf8, platform::textEncoding());
  // A folder whose path is no text of the game's encoding is entered by its
  // bytes as given.
  if (platform::setCurrentDirectory(gameFolder) && platform::setNativeCurrentDirectory(gameFolderUtf8)) {
    // Reached only when both attempts have failed: the second is made only after the first
    // returned true.
    platform::messageBox(gameText("ゲームフォルダを開けません: ") + gameFolder, gameText(kStartupErrorCaption),
                         platform::MB_ICONERROR);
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
    // Converted again from the UTF-8 original, since the earlier string was made for the previous
    // encoding. The application path is fetched anew for the same reason.
    gameFolder = CCodePage::fromUtf8(gameFolderUtf8, encoding);
    store.setString("GameDataPath", gameFolder);
    store.setString("ApplicationPath", platform::modulePath());
  }

  // Needs the configuration for ini.ScreenSaver, and comes before the save folder and the display
  // so that a preview or settings launch creates neither a folder nor a window.
  if (screenSaverGate(store) == ScreenSaverGate::Exit) {
    tearDown();
    return kExitOk;
  }
  store.setString("SaveDataPath", resolveSaveFolder(store));

  store.setString("RendererRequest", options.renderer);
  const bool softwareOnly = store.getBool("ini.ForceSoftwareRender") ||
                            store.getMap("ApplicationArguments").count("fsr") || options.renderer == "software";
  if (platform::initialiseDisplay({options.headless, softwareOnly, options.renderer == "gl"})) {
    platform::consoleWrite("velmora: no display to open a window on; run with --headless to play without one\n");
    tearDown();
    return kExitStartupFailed;
  }
  if (options.headless) {
    // No monitor limits a window nobody sees: the desktop is at least as
    // large as the game.
    const platform::Size desktop = platform::desktopSize();
    // Each axis is raised on its own: a 1024x768 desktop and a 1280x720 game give 1280x768.
    platform::setDesktopSizeOverride({std::max(desktop.width, store.getInt("ini.Width")),
                                      std::max(desktop.height, store.getInt("ini.Height"))});
  }
  platform::CVirtualClock* virtualClock = nullptr;
  if (options.fixedStep) {
    auto clock = std::make_unique<platform::CVirtualClock>();
    // setClock takes ownership, so this plain pointer is kept for the runner to advance the clock
    // with. It stays null without a fixed step.
    virtualClock = clock.get();
    platform::setClock(std::move(clock));
  }

  int status = kExitOk;
  {
    // The runner refers to the window and is declared after it, so it is destroyed first.
    CMainWindow window(parts.engineFactory);
    window.fps().setFixedStep(options.fixedStep);
    CHeadlessRunner runner(options, std::move(timeline), window, virtualClock, parts.snapshotWriter);
    window.setFrameObserver(&runner);

    if (window.createMain(platform::CW_CENTRED, platform::CW_CENTRED, store.getInt("ini.Width"),
                          store.getInt("ini.Height"), "", windowStyle(store))) {
      // A handle that exists means the window itself was made and a later step failed, which is
      // reported as a boot failure; without one the creation text is shown.
      const std::string text =
          window.getHandle() ? bootFailureText(packPath(), store) : gameText(kWindowCreationFailedText);
      platform::messageBox(text, gameText(kStartupErrorCaption), platform::MB_ICONERROR);
      status = kExitStartupFailed;
    } else {
      if (options.verbose) {
        const platform::Size client = window.getHandle()->clientSize();
        platform::consoleWrite("velmora: window open, client area " + std::to_string(client.width) + "x" +
                               std::to_string(client.height) + "\n");
        if (const IEngineCore* engine = window.engine(); engine && !engine->rendererChoice().empty())
          platform::consoleWrite("velmora: renderer " + engine->rendererChoice() + "\n");
      }
      window.run();
      // Must come before failures() is read, because it adds the snapshots whose frames were never
      // reached.
      runner.finish(window.frameCount());
      if (options.verbose) platform::consoleWrite("velmora: quit after " + std::to_string(window.frameCount()) + " frames\n");
      if (runner.failures()) status = kExitStartupFailed;
    }
  }
  tearDown();
  return status;
}
