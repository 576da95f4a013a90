/*
 * Checks a game's scripts from the command line, printing script findings to one stream and
 * trouble with the game's files to the other. runCheckTool answers help and version requests, then
 * passes the parsed arguments to check, which enters the game folder, picks the pack archive and
 * encoding as the engine would, and runs the script checker over each script listed. Bad usage is
 * thrown by parse and turned into a message and status in runCheckTool. The work depends on
 * process-wide settings, which have to be set in order and are put back at the end.
 */
#include "check/check_cli.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "app/boot.h"
#include "config/configuration.h"
#include "config/dynamic_variables.h"
#include "check/engine_commands.h"
#include "check/script_checker.h"
#include "check/script_inventory.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "script/script_source.h"
#include "script/tag_settings.h"
#include "storage/encoding.h"
#include "storage/pack_file.h"
#include "storage/pack_index.h"
#include "velmora_version.h"
#include "storage/script_place.h"

namespace {

constexpr const char* kProgram = "velmora-check";

constexpr const char* kHelp =
    "Usage: velmora-check [OPTION]... [GAME_FOLDER]\n"
    "Check the scripts of a Velmora game (default: the current folder).\n"
    "\n"
    "Every .iet script of the game is parsed, loose files and pack archive\n"
    "entries alike, in the encoding that system.ini's CHARSET selects and\n"
    "with the line tags of tag.ini. Each problem is printed as\n"
    "FILE(LINE): MESSAGE, in UTF-8:\n"
    "  - every error the engine's parser reports;\n"
    "  - every jump or call whose file or label, written literally, does not\n"
    "    exist;\n"
    "  - every lyc whose image or mask, written literally, the engine's image\n"
    "    loaders cannot load (an image with a colour to fall back on is not\n"
    "    reported; a mask must be an 8-bit grey picture);\n"
    "  - every command that is neither a command of the engine nor a macro\n"
    "    (a label of macro.iet or of a file a literal macroadd adds).\n"
    "On stderr it names a missing boot script, and every pack archive that\n"
    "cannot be read or is damaged (an index cut short, entries that reach\n"
    "past the archive's end).\n"
    "Values written with '$' are computed at run time and are not checked.\n"
    "\n"
    "Options:\n"
    "  --pack ARCHIVE  the main pack archive, relative to GAME_FOLDER (default:\n"
    "                  velmora.pfs, else root.pfs, as the engine chooses)\n"
    "  --help          show this help and exit\n"
    "  --version       show the program version and exit\n"
    "\n"
    "Exit status: 0 when nothing was found, 1 when problems were found, 2 on a\n"
    "usage error or when GAME_FOLDER is not a folder.\n";

// Holds only the reason. runCheckTool puts the program name before it and the hint at --help after
// it.
struct CUsageError {
  std::string message;
};

struct CCommandLine {
  std::string folder = ".";
  // Left unset when --pack is not given, which leaves the choice of archive to the engine's own
  // rule.
  std::optional<std::string> pack;
};

CCommandLine parse(const std::vector<std::string>& arguments) {
  CCommandLine line;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument and a lone "-" count as operands, as does everything after "--", so a
    // folder whose name begins with a dash can still be given.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      operands.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--pack") {
      if (i + 1 >= arguments.size()) throw CUsageError{"option '--pack' needs a value"};
      // The next argument is taken as the value whatever it looks like, and the index moves on so
      // that it is not read again as an operand.
      line.pack = arguments[++i];
    } else if (argument.rfind("--pack=", 0) == 0) {
      // 7 is the length of "--pack=".
      line.pack = argument.substr(7);
    } else {
      throw CUsageError{"unknown option '" + argument + "'"};
    }
  }
  if (operands.size() > 1) throw CUsageError{"only one game folder may be given"};
  if (!operands.empty()) line.folder = operands.front();
  // Catches both "--pack=" and an empty argument after --pack, which the loop accepts.
  if (line.pack && line.pack->empty()) throw CUsageError{"option '--pack' needs a value"};
  return line;
}

// Puts back what a check changes in the process: the current directory, the
// pack path and caches, and the encoding of names.
class CProcessState {
 public:
  CProcessState() : directory_(std::filesystem::current_path(ignored_)), pack_(packPath()),
                    encoding_(platform::textEncoding()) {}
  // The error code form of current_path is used because an exception must not leave a destructor.
  // Caches and folder listings are dropped as well, since they describe the game just checked.
  ~CProcessState() {
    std::filesystem::current_path(directory_, ignored_);
    setPackPath(pack_);
    clearPackCaches();
    platform::setTextEncoding(encoding_);
    platform::forgetFolderListings();
  }
  CProcessState(const CProcessState&) = delete;
  CProcessState& operator=(const CProcessState&) = delete;

 private:
  // Must stay the first member: members are initialised in the order of declaration, and
  // directory_ is initialised by a call that writes to ignored_.
  std::error_code ignored_;
  std::filesystem::path directory_;
  std::string pack_;
  int encoding_;
};

int check(const CCommandLine& line, std::ostream& out, std::ostream& err) {
  // Created before anything is changed, so each return below, and an exception too, restores the
  // process.
  CProcessState restore;
  std::error_code error;
  if (!std::filesystem::is_directory(line.folder, error)) {
    err << kProgram << ": " << line.folder << ": not a folder\n";
    return kCheckToolUsage;
  }
  std::filesystem::current_path(line.folder, error);
  if (error) {
    err << kProgram << ": " << line.folder << ": " << error.message() << '\n';
    return kCheckToolUsage;
  }
  // Relative names now mean files of another folder, so nothing remembered from the previous one
  // may be used.
  clearPackCaches();
  platform::forgetFolderListings();
  // Names given on the command line and found on disk are UTF-8 until
  // system.ini says which encoding the game's names are in.
  platform::setTextEncoding(ENCODING_UTF8);
  // The engine's choice, as if its executable were named velmora and stood
  // in the game folder (its last resort, the executable itself, is never an
  // archive on Linux).
  constexpr const char* kEngineName = "velmora";
  // The pack path has to be set before the configuration is read, so that a system.ini inside the
  // archive can be found.
  setPackPath(line.pack ? *line.pack : choosePackPath(kEngineName, std::string()));
  CDynamicVariables configuration;
  readConfiguration(configuration);
  const int encoding = encodingFromCharset(configuration.getString("ini.Charset"));
  platform::setTextEncoding(encoding);
  // The --pack value arrives as UTF-8, but from here on names are in the game's encoding, so it is
  // converted. Caches filled while names still counted as UTF-8 are dropped again below.
  const std::string mainArchive = line.pack ? CCodePage::fromUtf8(*line.pack, encoding) : packPath();
  setPackPath(mainArchive);
  clearPackCaches();

  bool found = false;
  std::vector<std::string> problems;
  // True only when the choice fell back to the executable's name, which need not be an archive.
  // With an explicit --pack velmora it stays false.
  const bool mayNotBeArchive = !line.pack && mainArchive == kEngineName;
  const std::vector<std::string> scripts = listGameScripts(mainArchive, mayNotBeArchive, encoding, problems);
  // The engine cannot start without its boot script.
  std::string boot = configuration.getString("ini.Boot");
  std::string bootBytes;
  // readScriptSource returns true on failure. The bytes themselves are not used; only whether the
  // script can be read matters.
  if (readScriptSource(boot, bootBytes))
    problems.push_back(CCodePage::toUtf8(boot, encoding) + ": the boot script cannot be read: the engine cannot start");
  for (const std::string& problem : problems) {
    // Printed without conversion, so whatever is added to problems must already be UTF-8, as the
    // boot script message is.
    err << kProgram << ": " << problem << '\n';
    found = true;
  }
  CScriptChecker checker(encoding, readTagSettings());
  const CEngineCommands engine;
  // The checker gets the command lookup and the whole script list before the first check, as a
  // macro defined in one file may be used in another. The lambda refers to engine, which therefore
  // has to live through the loop below.
  checker.checkCommands([&engine](const std::string& command) { return engine.declaration(command); }, scripts);
  for (const std::string& script : scripts) {
    std::vector<CCheckFinding> findings;
    // An unreadable script counts as a problem but does not end the run; the remaining scripts are
    // still checked.
    if (checker.check(script, findings)) {
      err << kProgram << ": " << CCodePage::toUtf8(script, encoding) << ": cannot be read\n";
      found = true;
      continue;
    }
    for (const CCheckFinding& finding : findings) {
      // Place and message are both in the game's encoding, so they are joined first and converted
      // to UTF-8 together.
      out << CCodePage::toUtf8(scriptPlace(finding.file, finding.line) + finding.message, encoding)
          << '\n';
      found = true;
    }
  }
  return found ? kCheckToolFound : kCheckToolClean;
}

}  // namespace

int runCheckTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // This pass comes before parse, so "--bogus --help" shows the help and not a usage error. It
  // stops at "--", after which --help would be a folder name.
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") {
      out << kHelp;
      return kCheckToolClean;
    }
    if (argument == "--version") {
      out << kProgram << " (Velmora) " << VELMORA_VERSION << '\n';
      return kCheckToolClean;
    }
  }
  try {
    return check(parse(arguments), out, err);
  } catch (const CUsageError& usage) {
    // Only usage errors are caught here; other exceptions go on to the caller.
    err << kProgram << ": " << usage.message << " (see '" << kProgram << " --help')\n";
    return kCheckToolUsage;
  }
}
