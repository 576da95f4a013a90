#include "app/launch_options.h"

#include "platform/files.h"
#include "velmora_version.h"

namespace {

bool looksLikeEngineOption(const std::string& argument) {
  if (argument.size() < 2) return false;
  if (argument[0] == '-') return true;
  // "/s" is an option, "/home/me/game" a folder.
  return argument[0] == '/' && argument.find('/', 1) == std::string::npos && !platform::isDirectory(argument);
}

std::string quotedIfNeeded(const std::string& argument) {
  if (argument.find(' ') == std::string::npos) return argument;
  return (argument.find('"') == std::string::npos ? "\"" + argument + "\"" : "'" + argument + "'");
}

}  // namespace

bool parseLaunchOptions(const std::vector<std::string>& arguments, LaunchOptions& options, std::string& error) {
  std::vector<std::string> engine;
  bool afterEngineOption = false;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      options.showHelp = true;
    } else if (argument == "--version") {
      options.showVersion = true;
    } else if (argument == "--headless") {
      options.headless = true;
    } else if (argument.rfind("--", 0) == 0 && argument.size() > 2) {
      error = "unknown option '" + argument + "' (see velmora --help)";
      return true;
    } else if (looksLikeEngineOption(argument)) {
      engine.push_back(argument);
      afterEngineOption = true;
      continue;
    } else if (options.gameFolder.empty() && platform::isDirectory(argument)) {
      options.gameFolder = argument;
    } else if (afterEngineOption) {
      engine.push_back(quotedIfNeeded(argument));  // the value of the option before it
    } else if (options.gameFolder.empty()) {
      error = "game folder '" + argument + "' does not exist";
      return true;
    } else {
      error = "unexpected argument '" + argument + "': the game folder is already '" + options.gameFolder + "'";
      return true;
    }
    afterEngineOption = false;
  }
  for (size_t i = 0; i < engine.size(); ++i) {
    if (i) options.engineCommandLine += ' ';
    options.engineCommandLine += engine[i];
  }
  return false;
}

std::string launchHelpText() {
  return "Usage: velmora [OPTIONS] [GAME_DIR] [ENGINE OPTIONS]\n"
         "Run the Velmora game in GAME_DIR (default: the folder of the velmora executable).\n"
         "\n"
         "A game folder holds system.ini, the scripts (main.iet first), images, sounds\n"
         "and fonts, loose or packed into .pfs archives.\n"
         "\n"
         "Options:\n"
         "  --headless     show nothing on screen and play no sound; messages go to stderr\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "Engine options, as games and launchers pass them:\n"
         "  /s             start a game configured as a screen saver\n"
         "  /p N           screen-saver preview request (exits at once)\n"
         "  -fsr           always use the software renderer\n"
         "\n"
         "Exit status: 0 when the game ends normally, 1 when it cannot start,\n"
         "2 when the command line is wrong.\n";
}

std::string launchVersionText() {
  return std::string("velmora ") + VELMORA_VERSION + " (built " + VELMORA_BUILD_DATE + ")\n";
}
