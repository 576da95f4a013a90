/*
 * Reads the program's arguments in one pass from left to right and fills a LaunchOptions, and
 * builds the help and version texts. Each argument is tried first as one of the double-dash
 * options, then as an engine option, then as the game folder, and last as the value of the engine
 * option just before it. Engine tokens gather in a local list and are joined into
 * engineCommandLine only once the whole pass has succeeded. The first bad argument ends the pass
 * with true, and fields set before it keep their new values.
 */
#include "app/launch_options.h"

#include "platform/files.h"
#include "velmora_version.h"
#include "platform/shown_bytes.h"

namespace {

// The engine's own options, after their "/" or "-": the screen-saver launch
// modes (s, p, and c with its ":value") and fsr. Anything else is a path,
// so "/gmae" is a missing folder, not an option.
bool looksLikeEngineOption(const std::string& argument) {
  // The size test keeps key from being empty, so key[0] below exists. A lone "/" or "-" is no
  // option and goes on to the folder test.
  if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/')) return false;
  const std::string key = argument.substr(1);
  if (key == "s" || key == "S" || key == "p" || key == "P" || key == "fsr") return true;
  // Accepts "/c" and "/c:1234" but not "/cd", which is left to be judged as a path.
  return (key[0] == 'c' || key[0] == 'C') && (key.size() == 1 || key[1] == ':');
}

// The engine tokens are joined with spaces, so a value holding a space needs quotes to stay one
// token: my file becomes "my file" in double quotes, and single quotes are used when the value
// itself holds a double quote.
std::string quotedIfNeeded(const std::string& argument) {
  if (argument.find(' ') == std::string::npos) return argument;
  return (argument.find('"') == std::string::npos ? "\"" + argument + "\"" : "'" + argument + "'");
}

// Reads a count of 1 or more.
bool parseCount(const std::string& text, uint64_t& value) {
  // Eighteen digits stay below 2^64, so stoull cannot go out of range, and an empty text would
  // make it throw. Leading zeros count towards the length.
  if (text.empty() || text.size() > 18) return false;
  for (char c : text) {
    // Without this check stoull would take "5x" as 5 and accept a leading sign or space.
    if (c < '0' || c > '9') return false;
  }
  value = std::stoull(text);
  return value > 0;
}

}  // namespace

// Expects freshly made options: snapshots and engineCommandLine are appended to, and a gameFolder
// already set would keep the first folder from being taken. For example, --frames 5 /p 1234 gives
// frames 5 and the engine command line "/p 1234".
bool parseLaunchOptions(const std::vector<std::string>& arguments, LaunchOptions& options, std::string& error) {
  std::vector<std::string> engine;
  // True only while looking at the argument directly after an engine option.
  bool afterEngineOption = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // "--name value" and "--name=value" for the options that take a value.
    std::string name = argument, value;
    bool hasValue = false;
    // Only arguments starting with "--" are split, so a folder named a=b stays whole. The first
    // '=' splits, so --input=a=b gives the value "a=b".
    if (size_t equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
      hasValue = true;
    }
    // Takes the next argument whatever it looks like, so "--input --verbose" names a file called
    // --verbose. It moves i on, which keeps the loop from reading the value again as an argument.
    auto takeValue = [&]() {
      if (hasValue) return true;
      if (i + 1 >= arguments.size()) {
        error = "option " + name + " needs a value";
        return false;
      }
      value = arguments[++i];
      return true;
    };
    if (name == "--frames") {
      if (!takeValue()) return true;
      if (!parseCount(value, options.frames)) {
        error = "option --frames: '" + shownBytes(value) + "' is not a frame count (1 or more)";
        return true;
      }
    } else if (name == "--snapshot") {
      if (!takeValue()) return true;
      const size_t colon = value.find(':');
      SnapshotRequest request;
      // The missing colon is tested first because the other two tests compute with its position.
      // The first colon splits: "5:a:b.png" is frame 5 and the path "a:b.png", while "5:" and
      // ":a.png" are refused.
      if (colon == std::string::npos || !parseCount(value.substr(0, colon), request.frame) || colon + 1 == value.size()) {
        error = "option --snapshot: '" + shownBytes(value) + "' is not FRAME:FILE.png";
        return true;
      }
      request.path = value.substr(colon + 1);
      options.snapshots.push_back(request);
    } else if (name == "--renderer") {
      if (!takeValue()) return true;
      // An empty value is refused too, since an empty renderer field stands for the engine's own
      // choice.
      if (value != "gl" && value != "software") {
        error = "option --renderer: '" + shownBytes(value) + "' is neither gl nor software";
        return true;
      }
      options.renderer = value;
    } else if (name == "--input") {
      if (!takeValue()) return true;
      if (value.empty()) {
        error = "option --input needs a file";
        return true;
      }
      options.inputFile = value;
    } else if (hasValue) {
      error = "option " + name + " takes no value";
      return true;
    } else if (argument == "--fixed-step") {
      options.fixedStep = true;
    } else if (argument == "--verbose") {
      options.verbose = true;
    } else if (argument == "--help" || argument == "-h") {
      // The pass goes on after this, so a wrong argument later on still ends in an error.
      options.showHelp = true;
    } else if (argument == "--version") {
      options.showVersion = true;
    } else if (argument == "--headless") {
      options.headless = true;
    } else if (argument.rfind("--", 0) == 0 && argument.size() > 2) {
      error = "unknown option '" + shownBytes(argument) + "' (see velmora --help)";
      return true;
    } else if (looksLikeEngineOption(argument)) {
      engine.push_back(argument);
      afterEngineOption = true;
      // Skips the reset at the end of the loop, so the flag is still set for the next argument.
      continue;
    } else if (options.gameFolder.empty() &&
               (platform::isDirectory(argument) || platform::isNativeDirectory(argument))) {
      // Tested before the value case: while no folder is set, an existing folder right after an
      // engine option becomes the game folder, not that option's value.
      options.gameFolder = argument;
    } else if (afterEngineOption) {
      engine.push_back(quotedIfNeeded(argument));  // the value of the option before it
    } else if (options.gameFolder.empty()) {
      error = "game folder '" + shownBytes(argument) + "' does not exist";
      return true;
    } else {
      error = "unexpected argument '" + shownBytes(argument) + "': the game folder is already '" +
              shownBytes(options.gameFolder) + "'";
      return true;
    }
    // An engine option gets at most one value: in "/p 1234 5678" the last argument is judged as a
    // folder.
    afterEngineOption = false;
  }
  for (size_t i = 0; i < engine.size(); ++i) {
    if (i) options.engineCommandLine += ' ';
    options.engineCommandLine += engine[i];
  }
  return false;
}

// The text is written by hand, so an option added to or changed in parseLaunchOptions has to be
// changed here as well.
std::string launchHelpText() {
  return "Usage: velmora [OPTIONS] [GAME_DIR] [ENGINE OPTIONS]\n"
         "Run the Velmora game in GAME_DIR (default: the folder of the velmora executable).\n"
         "\n"
         "A game folder holds system.ini, the scripts (main.iet first), images, sounds\n"
         "and fonts, loose or packed into .pfs archives.\n"
         "\n"
         "Options:\n"
         "  --headless          show nothing on screen and play no sound; message boxes\n"
         "                      print to stderr instead\n"
         "  --fixed-step        run on a virtual clock: every frame advances it by one\n"
         "                      60 Hz period and nothing waits, so runs repeat exactly\n"
         "                      (sound is silent then)\n"
         "  --frames N          quit through the normal quit path after N frames\n"
         "  --snapshot N:FILE   after frame N is shown, save the window's picture as a\n"
         "                      PNG file (repeatable)\n"
         "  --input FILE        play scripted input: one event a line, 'FRAME key CODE\n"
         "                      down|up', 'FRAME button 1|2|4 down|up', 'FRAME mouse X Y',\n"
         "                      'FRAME click X Y', 'FRAME wheel up|down', 'FRAME text\n"
         "                      TEXT', 'FRAME compose [TEXT]', 'FRAME candidates N\n"
         "                      [TEXT...]'; # comments\n"
         "  --renderer gl|software\n"
         "                      draw with GL even where only the CPU draws GL, or\n"
         "                      always in software (default: GL on a GPU only)\n"
         "  --verbose           say on stderr what the window and the runner do\n"
         "  -h, --help          show this help and exit\n"
         "      --version       show the version and exit\n"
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
  // Starting with a std::string makes each + join text; two plain literals cannot be added.
  return std::string("velmora ") + VELMORA_VERSION + " (built " + VELMORA_BUILD_DATE + ")\n";
}
