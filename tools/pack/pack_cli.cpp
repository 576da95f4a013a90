/*
 * Turns the arguments of velmora-pack into one command and reports the outcome as messages and an
 * exit status. runPackTool answers help and version requests itself; for the rest, parse checks
 * the arguments against kCommands and fills a CCommandLine, which goes to the chosen command. The
 * writing commands gather files through collectInputs, which converts names from UTF-8 when a
 * charset is set, and pass them to the pack writer. The reading commands load the entries, convert
 * names the other way and gather damage as a list of problems. The pack writer and reader return
 * true on failure, so an `if` around them is the error path.
 */
#include "pack/pack_cli.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>

#include "pack/pack_extract.h"
#include "pack/pack_writer.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/shown_bytes.h"
#include "storage/encoding.h"
#include "storage/pack_format.h"
#include "storage/pack_key.h"
#include "velmora_version.h"

namespace {

constexpr const char* kProgram = "velmora-pack";
// Entry names longer than this are cut when shown.
constexpr std::size_t kShownNameLimit = 1024;

// The commands, operands and options named here repeat what kCommands and parse accept. Nothing
// ties the two together, so a change to either needs the same change in the other.
constexpr const char* kHelp =
    "Usage: velmora-pack COMMAND [OPTION]... ARGUMENT...\n"
    "Create, inspect and unpack Velmora pack archives (.pfs).\n"
    "\n"
    "Commands:\n"
    "  create [--version pfN] [--key HEX] [--charset NAME] ARCHIVE FOLDER\n"
    "        pack every file under FOLDER into ARCHIVE; entry names are the\n"
    "        paths relative to FOLDER with '\\' between the parts, stored in\n"
    "        byte order (the bytes of the file names as they are, or with\n"
    "        --charset in the game's encoding)\n"
    "  patch [--version pfN] [--key HEX] [--number N] [--charset NAME]\n"
    "        ARCHIVE FOLDER\n"
    "        pack FOLDER as the patch ARCHIVE.NNN, numbered one above the\n"
    "        highest existing patch unless N (0-999) is given; patches with\n"
    "        higher numbers override entries of lower ones and of ARCHIVE\n"
    "  bundle [--version pfN] [--key HEX] [--charset NAME] PROGRAM FOLDER OUTPUT\n"
    "        write OUTPUT: a copy of PROGRAM (the engine) with an archive of\n"
    "        FOLDER appended, where the engine looks for the game when no\n"
    "        archive lies in the game folder: a game in a single file\n"
    "  list [--key HEX] [--no-patches] [--charset NAME] ARCHIVE\n"
    "        print NAME<TAB>SIZE<TAB>HOLDING-ARCHIVE for each entry, with the\n"
    "        patches of ARCHIVE applied as the engine applies them\n"
    "  extract [--key HEX] [--no-patches] [--charset NAME] ARCHIVE OUTDIR\n"
    "        write every entry below OUTDIR\n"
    "\n"
    "Options:\n"
    "  --version pfN  archive version to write: pf0, pf1, pf2 or pf3 (default)\n"
    "  --key HEX      the 20-byte pf3 index key as 40 hexadecimal digits, when\n"
    "                 the game uses another key than the engine's default\n"
    "  --number N     patch number to write\n"
    "  --charset NAME the encoding of the game's file names, as CHARSET in its\n"
    "                 system.ini: shift_jis (also sjis, cp932) or utf-8;\n"
    "                 names on disk are UTF-8 and are converted when written\n"
    "                 and read (default: the bytes are kept as they are)\n"
    "  --no-patches   read ARCHIVE alone\n"
    "  --help         show this help and exit\n"
    "  --version      (before any command) show the program version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when the work failed, 2 on a usage error.\n";

// Thrown for a wrong command line and caught in runPackTool, which turns it into kPackToolUsage
// and points at --help. Work that fails after parsing goes through fail instead and ends with
// kPackToolFailed.
struct CUsageError {
  std::string message;
};

// The checked command line. The optional fields stay unset when their option is not given, which
// differs from any value: an unset `number` makes patch pick one, and an unset `key` leaves the
// default key in place.
struct CCommandLine {
  std::string command;
  std::vector<std::string> operands;
  int version = 3;
  std::optional<TPackIndexKey> key;
  std::optional<int> number;
  bool noPatches = false;
  // Encoding code of the names inside the archive; unset keeps the bytes.
  std::optional<int> encoding;
};

// Takes its text by value because it is lowered in place, so "CP932" and "cp932" give the same
// code. The cast to unsigned char is needed since std::tolower is undefined for negative values,
// which bytes above 127 can be in a plain char.
std::optional<int> parseCharset(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (text == "utf-8" || text == "utf8") return ENCODING_UTF8;
  if (text == "shift_jis" || text == "shift-jis" || text == "sjis" || text == "cp932") return ENCODING_SHIFT_JIS;
  return std::nullopt;
}

// Accepts exactly two digits for each key byte, in either case and without separators; any other
// length or character gives no key at all rather than a partial one.
std::optional<TPackIndexKey> parseKey(const std::string& text) {
  if (text.size() != 2 * kPackIndexKeySize) return std::nullopt;
  TPackIndexKey key{};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isxdigit(c)) return std::nullopt;
    const int digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
    // The key starts zeroed, and the two digits of a byte are folded in high digit first: "1F"
    // gives 0 * 16 + 1 = 1, then 1 * 16 + 15 = 31.
    key[i / 2] = static_cast<std::uint8_t>(key[i / 2] * 16 + digit);
  }
  return key;
}

// The limit of three digits keeps the value within 0 to 999 and rules out overflow. Leading zeros
// count as digits: "007" gives 7, while "0007" is refused, as are signs and spaces.
std::optional<int> parseNumber(const std::string& text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// What parse needs to know about a command: its exact operand count, the text for the message when
// the count is wrong, and which options it takes beyond --key and --charset, which parse accepts
// for every command.
struct CCommandShape {
  const char* name;
  std::size_t operands;
  const char* operandNames;
  bool writes;  // takes --version
  bool patch;   // takes --number
  bool reads;   // takes --no-patches
};

// A command added here passes parse, but runPackTool also needs a branch for it: whatever it does
// not match by name there runs extract.
constexpr CCommandShape kCommands[] = {
    {"create", 2, "ARCHIVE FOLDER", true, false, false},
    {"patch", 2, "ARCHIVE FOLDER", true, true, false},
    {"bundle", 3, "PROGRAM FOLDER OUTPUT", true, false, false},
    {"list", 1, "ARCHIVE", false, false, true},
    {"extract", 2, "ARCHIVE OUTDIR", false, false, true},
};

// Needs at least one argument, since the first is taken as the command; runPackTool checks this
// before the call. Options and operands may be mixed in any order, and a repeated option keeps its
// last value.
CCommandLine parse(const std::vector<std::string>& arguments) {
  CCommandLine line;
  line.command = arguments.front();
  const CCommandShape* shape = nullptr;
  for (const CCommandShape& candidate : kCommands)
    if (line.command == candidate.name) shape = &candidate;
  if (!shape) throw CUsageError{"unknown command '" + line.command + "'"};

  bool optionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" and an empty argument count as operands, as does everything after "--", which
    // lets an archive or folder name begin with a dash.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string option = argument;
    std::optional<std::string> value;
    // Splits at the first '=' only, so "--key=AB" becomes the option "--key" with the value "AB",
    // and a value may itself hold '='.
    if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
      option = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    // Gives the value after '=' or else the next argument. In the second case it moves `i` on, so
    // that the loop does not read the value again as an operand or option. Each branch must call
    // it at most once.
    const auto takeValue = [&]() {
      if (value) return *value;
      if (i + 1 >= arguments.size()) throw CUsageError{"option '" + option + "' needs a value"};
      return arguments[++i];
    };
    // An option the command does not take fails the second half of its test and falls through to
    // the last branch, which names it as unknown for that command.
    if (option == "--version" && shape->writes) {
      const int version = packVersionFromMark(takeValue());
      if (version < 0) throw CUsageError{"--version takes pf0, pf1, pf2 or pf3"};
      line.version = version;
    } else if (option == "--key") {
      line.key = parseKey(takeValue());
      if (!line.key) throw CUsageError{"--key takes 40 hexadecimal digits"};
    } else if (option == "--number" && shape->patch) {
      line.number = parseNumber(takeValue());
      if (!line.number) throw CUsageError{"--number takes a number from 0 to 999"};
    } else if (option == "--charset") {
      line.encoding = parseCharset(takeValue());
      if (!line.encoding) throw CUsageError{"--charset takes shift_jis or utf-8"};
    } else if (option == "--no-patches" && shape->reads && !value) {
      line.noPatches = true;
    } else {
      throw CUsageError{"'" + line.command + "' has no option '" + option + "'"};
    }
  }
  // Checked after the loop because operands can follow options; the commands index `operands`
  // without looking at its size and rely on this test.
  if (line.operands.size() != shape->operands)
    throw CUsageError{"'" + line.command + "' takes " + shape->operandNames};
  return line;
}

// Prints one message and returns the failure status, so that a caller can end with `return
// fail(...)`. Callers with several problems ignore the result and go on.
int fail(std::ostream& err, const std::string& message) {
  err << kProgram << ": " << message << '\n';
  return kPackToolFailed;
}

// The name in the archive's encoding; false when a character has no place
// in it.
bool toArchiveName(const CCommandLine& line, const std::string& utf8, std::string& name) {
  // The check converts the name back and compares. A character that the encoding lacks does not
  // survive the round trip, and names that pass cannot fall together, because each leads back to
  // its own UTF-8 text.
  name = line.encoding ? CCodePage::fromUtf8(utf8, *line.encoding) : utf8;
  return !line.encoding || CCodePage::toUtf8(name, *line.encoding) == utf8;
}

// The entries under their names on disk (UTF-8); false when two would
// share a name.
bool toDiskNames(const CCommandLine& line, CPackFile::TEntryList& entries, std::ostream& err) {
  // Without a charset the names stay untouched and no clash is looked for.
  if (!line.encoding) return true;
  std::set<std::string> seen;
  bool whole = true;
  for (auto& entry : entries) {
    entry.first = CCodePage::toUtf8(entry.first, *line.encoding);
    // Different stored bytes can convert to the same UTF-8 text. Every clash is reported and the
    // conversion carries on, so the caller still gets the full list under converted names.
    if (!seen.insert(entry.first).second) {
      fail(err, "'" + shownBytes(entry.first) + "' is the name of two entries");
      whole = false;
    }
  }
  return whole;
}

// The files of `folder` under their names in the archive, in byte order;
// false (and a message on `err`) when they cannot be had.
bool collectInputs(const CCommandLine& line, const std::string& folder, const std::filesystem::path& output,
                   std::vector<CPackInput>& inputs, std::ostream& err) {
  // `output` is excluded from the walk because it may lie inside `folder`, for instance left over
  // from an earlier run, and would otherwise be packed into itself.
  std::string error;
  if (collectPackInputs(folder, {output}, inputs, error)) {
    fail(err, error);
    return false;
  }
  // The inputs arrive sorted by their bytes on disk, so only converted names need the second sort
  // below.
  if (!line.encoding) return true;
  for (CPackInput& input : inputs) {
    std::string name;
    if (!toArchiveName(line, input.entryName, name)) {
      fail(err, "'" + input.entryName + "': a character of the name has no place in the game's encoding");
      return false;
    }
    // Only the name in the archive changes; `source` still holds the path on disk from which the
    // writer reads the file.
    input.entryName = std::move(name);
  }
  // Converted names keep the archive's byte order.
  std::sort(inputs.begin(), inputs.end(),
            [](const CPackInput& a, const CPackInput& b) { return a.entryName < b.entryName; });
  return true;
}

// Leaves the default key of CPackOptions when no --key was given.
CPackOptions writeOptions(const CCommandLine& line) {
  CPackOptions options;
  options.version = line.version;
  if (line.key) options.key = *line.key;
  return options;
}

// Shared by create and patch, which differ only in how they name the archive.
int writeArchive(const CCommandLine& line, const std::filesystem::path& archive, const std::string& folder,
                 std::ostream& err) {
  std::vector<CPackInput> inputs;
  if (!collectInputs(line, folder, archive, inputs, err)) return kPackToolFailed;
  std::string error;
  if (writePackArchive(archive, inputs, writeOptions(line), error)) return fail(err, error);
  return kPackToolDone;
}

int bundle(const CCommandLine& line, std::ostream& err) {
  const std::filesystem::path output = line.operands[2];
  std::vector<CPackInput> inputs;
  if (!collectInputs(line, line.operands[1], output, inputs, err)) return kPackToolFailed;
  std::string error;
  if (writeBundledProgram(line.operands[0], output, inputs, writeOptions(line), error)) return fail(err, error);
  return kPackToolDone;
}

int create(const CCommandLine& line, std::ostream& err) {
  return writeArchive(line, line.operands[0], line.operands[1], err);
}

// Prints the archive's name on success because the number may have been chosen here and the caller
// has no other way to learn it.
int patch(const CCommandLine& line, std::ostream& out, std::ostream& err) {
  const std::string& archive = line.operands[0];
  // A given number is used even if that patch exists, in which case the file is replaced. The
  // explicit test for a value matters since 0 is a valid number.
  const int number = line.number ? *line.number : nextPatchNumber(archive);
  if (number < 0) return fail(err, "all patch numbers of '" + archive + "' are taken");
  const std::string name = patchArchiveName(archive, number);
  const int status = writeArchive(line, name, line.operands[1], err);
  if (status == kPackToolDone) out << name << '\n';
  return status;
}

// Prints the entries before looking for damage, so a partly readable archive still gives a listing
// on `out` while its problems go to `err` and make the status a failure.
int list(const CCommandLine& line, std::ostream& out, std::ostream& err) {
  CPackFile::TEntryList entries;
  std::string error;
  if (readPackEntries(line.operands[0], !line.noPatches, entries, error)) return fail(err, error);
  const bool whole = toDiskNames(line, entries, err);
  for (const auto& [name, header] : entries)
    out << shownBytes(name, kShownNameLimit) << '\t' << header.size << '\t' << shownBytes(header.archiveName, kShownNameLimit)
        << '\n';
  std::vector<std::string> problems;
  if (!reportArchiveDamage(line.operands[0], entries, problems)) return whole ? kPackToolDone : kPackToolFailed;
  for (const std::string& problem : problems) fail(err, problem);
  return kPackToolFailed;
}

int extract(const CCommandLine& line, std::ostream& err) {
  CPackFile::TEntryList entries;
  std::string error;
  if (readPackEntries(line.operands[0], !line.noPatches, entries, error)) return fail(err, error);
  const bool whole = toDiskNames(line, entries, err);
  std::vector<std::string> problems;
  reportArchiveDamage(line.operands[0], entries, problems);
  // Extraction must stand first in the condition: with the operands swapped, `&&` would skip it as
  // soon as damage had put a line into `problems`. The second test then catches damage in an
  // archive whose entries were all written.
  if (!extractPackEntries(entries, line.operands[1], problems) && problems.empty())
    return whole ? kPackToolDone : kPackToolFailed;
  for (const std::string& problem : problems) fail(err, problem);
  return kPackToolFailed;
}

}  // namespace

int runPackTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // Help wins over every other argument, even in an otherwise wrong command line, because this
  // loop runs before parse. Only "--" ends the search, so later operands may be called "--help".
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") {
      out << kHelp;
      return kPackToolDone;
    }
  }
  // Counts as the program's version only in first place; after a command, --version is the option
  // that takes an archive version.
  if (!arguments.empty() && arguments.front() == "--version") {
    out << kProgram << " (Velmora) " << VELMORA_VERSION << '\n';
    return kPackToolDone;
  }
  try {
    if (arguments.empty()) throw CUsageError{"no command given"};
    const CCommandLine line = parse(arguments);
    // Names on the author's disk are UTF-8; keep their bytes as they are.
    platform::setTextEncoding(2);
    // The reader is not handed a CCommandLine, so the key has to be set here, before a command
    // reads an index. Writing takes it from writeOptions.
    if (line.key) setPackIndexKey(*line.key);
    if (line.command == "create") return create(line, err);
    if (line.command == "patch") return patch(line, out, err);
    if (line.command == "bundle") return bundle(line, err);
    if (line.command == "list") return list(line, out, err);
    return extract(line, err);
  } catch (const CUsageError& usage) {
    err << kProgram << ": " << usage.message << " (see '" << kProgram << " --help')\n";
    return kPackToolUsage;
  }
}
