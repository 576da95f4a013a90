/*
 * Turns command-line arguments into one of four actions: show the help, show the program version,
 * list an .rft file or build one. runFontTool() picks the action and is the one place that catches
 * CUsageError, which the parsing code throws for bad arguments and which becomes the usage status.
 * Work that fails after parsing goes through fail() instead and gives the failure status. The file
 * and font helpers return true on failure, so a plain `if` around such a call is the error path.
 */
#include "font/font_cli.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <exception>
#include <iterator>
#include <optional>

#include "font/rft_writer.h"
#include "velmora_version.h"

namespace {

constexpr const char* kProgram = "velmora-font";

constexpr const char* kHelp =
    "Usage: velmora-font [OPTION]... FONTFILE SIZE OUTPUT.rft\n"
    "       velmora-font --list FILE.rft\n"
    "Build a Velmora pre-rendered font (.rft) from a font file that FreeType\n"
    "reads (TrueType, OpenType), or show what an .rft file holds.\n"
    "\n"
    "The engine finds a pre-rendered font by face and size as FACE_SIZE.rft\n"
    "(face \"title\" at 24 pixels: title_24.rft). Each glyph is one image as\n"
    "wide as its advance and SIZE pixels tall.\n"
    "\n"
    "Options:\n"
    "  --version rftN   file version: rft0, rft1, rft2 (colour images) or rft3\n"
    "                   (default, with a header)\n"
    "  --charset NAME   rft3 only: utf-8 (default; codes are Unicode) or\n"
    "                   shift_jis (codes are Shift_JIS)\n"
    "  --range A-B      render only the codes A to B (hexadecimal, in the\n"
    "                   file's code set); may be given more than once\n"
    "  --colour         32-bit colour glyph images (rft2 and rft3) instead of\n"
    "                   8-bit coverage\n"
    "  --color RRGGBB   glyph colour of colour images (default FFFFFF)\n"
    "  --list FILE      print the file's version, header and code count\n"
    "  --help           show this help and exit\n"
    "  --version        (alone) show the program version and exit\n"
    "\n"
    "SIZE is the pixel size, 1 to 255.\n"
    "Exit status: 0 on success, 1 when the work failed, 2 on a usage error.\n";

// Thrown for bad arguments only; the message is printed with a pointer to --help.
struct CUsageError {
  std::string message;
};

// Takes one to four digits without a prefix, so the result is at most 0xFFFF: "1F" gives 1 * 16 +
// 15 = 31. Anything else gives nullopt.
std::optional<std::uint32_t> hexNumber(const std::string& text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                        ? c - '0'
                                                        : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
  }
  return value;
}

CRftRange parseRange(const std::string& text) {
  const std::size_t dash = text.find('-');
  // Without a dash this takes the whole text, and `last` copies it: "41" is the range 41-41. With
  // "1-2-3" the second part is "2-3", which is refused because a dash is no hexadecimal digit.
  const auto first = hexNumber(text.substr(0, dash));
  const auto last = dash == std::string::npos ? first : hexNumber(text.substr(dash + 1));
  if (!first || !last || *first > *last) throw CUsageError{"--range takes A-B, hexadecimal codes with A <= B"};
  return {*first, *last};
}

std::string lower(std::string text) {
  // The cast matters: std::tolower is undefined for negative values, which bytes above 0x7F have
  // where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An .rft file's offsets are 32-bit: no record of one starts past 4 GiB.
constexpr std::uintmax_t kLargestRftFile = std::uintmax_t{1} << 32;

// The whole of a regular file, read by its size; true with the reason when
// it is no file (a folder, a device that never ends) or cannot be read.
bool readFile(const std::string& path, std::string& bytes, std::string& why) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    why = error ? error.message() : "not a file";
    return true;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    why = error.message();
    return true;
  }
  // Tested before the buffer is resized, so an oversized file is refused without reserving memory
  // for it.
  if (size > kLargestRftFile) {
    why = "larger than any .rft file can be";
    return true;
  }
  // The stream may throw on a read error, the buffer on its size.
  try {
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    // A file that shrank since its size was taken fails here. An empty file passes with empty
    // `bytes`, and judging its content is left to the caller.
    if (in.read(bytes.data(), static_cast<std::streamsize>(size)) && in.gcount() == static_cast<std::streamsize>(size))
      return false;
    why = "cannot be read";
  } catch (const std::exception& failure) {
    why = failure.what();
  }
  // Drops the buffer, which may already have been resized or partly filled.
  bytes.clear();
  return true;
}

// Returns the status, so that callers can report and leave in one statement.
int fail(std::ostream& err, const std::string& message) {
  err << kProgram << ": " << message << '\n';
  return kFontToolFailed;
}

int list(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string bytes;
  std::string why;
  if (readFile(path, bytes, why)) return fail(err, "cannot read '" + path + "': " + why);
  CRftSummary summary;
  std::string error;
  if (summariseRft(bytes, summary, error)) return fail(err, "'" + path + "': " + error);
  out << "version\trft" << summary.version << '\n';
  if (!summary.header.empty()) {
    out << "header\n";
    std::string line;
    for (const char c : summary.header) {
      // Dropping the carriage returns lets headers with CRLF and with LF line ends print alike.
      if (c == '\r') continue;
      if (c == '\n') {
        out << "  " << line << '\n';
        line.clear();
      } else {
        line += c;
      }
    }
    // Prints a last line that has no newline after it.
    if (!line.empty()) out << "  " << line << '\n';
  }
  out << "entries\t" << summary.entries << '\n';
  out << "codes\t" << summary.codes << '\n';
  // Reported after the counts, so the user still gets the listing of a damaged file along with the
  // failure status.
  if (summary.broken) {
    err << kProgram << ": '" << path << "': " << summary.broken << " records lie past the end of the file\n";
    return kFontToolFailed;
  }
  return kFontToolDone;
}

// Reads all the arguments first and checks combinations afterwards, so options and operands may
// come in any order.
int build(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  CRftBuild settings;
  // Empty until --charset is given, which tells an explicit utf-8 from the default.
  std::optional<bool> utf8;
  bool colourGiven = false;
  std::vector<std::string> operands;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // What follows "--" is taken as operands, so file names that begin with dashes can be passed.
    if (option == "--") {
      operands.insert(operands.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
      break;
    }
    // A single dash does not make an option here: "-x" is an operand.
    if (option.size() < 2 || option.compare(0, 2, "--") != 0) {
      operands.push_back(option);
      continue;
    }
    if (option == "--colour") {
      colourGiven = settings.colour = true;
      continue;
    }
    // Unknown names are refused before a value is asked for, so a mistyped last option is named as
    // unknown, not as lacking its value.
    if (option != "--version" && option != "--charset" && option != "--range" && option != "--color")
      throw CUsageError{"unknown option '" + option + "'"};
    if (i + 1 >= arguments.size()) throw CUsageError{"option '" + option + "' needs a value"};
    // The next argument is the value whatever it looks like, even if it begins with dashes.
    const std::string value = arguments[++i];
    if (option == "--version") {
      const std::string v = lower(value);
      if (v.size() != 4 || v.compare(0, 3, "rft") != 0 || v[3] < '0' || v[3] > '3')
        throw CUsageError{"--version takes rft0, rft1, rft2 or rft3"};
      // The digit is the version: "RFT2" is lowered to "rft2", and '2' - '0' gives 2.
      settings.version = v[3] - '0';
    } else if (option == "--charset") {
      const std::string v = lower(value);
      if (v == "utf-8" || v == "utf8")
        utf8 = true;
      else if (v == "shift_jis" || v == "sjis" || v == "cp932")
        utf8 = false;
      else
        throw CUsageError{"--charset takes utf-8 or shift_jis"};
    } else if (option == "--range") {
      settings.only.push_back(parseRange(value));
    } else {
      // The length test has to come first, since it keeps the later substr calls within the text.
      // "FF8000" gives 0xFF << 16 | 0x80 << 8 | 0x00 = 0xFF8000.
      const auto rgb = value.size() == 6 ? hexNumber(value.substr(0, 2)) : std::nullopt;
      if (!rgb || !hexNumber(value.substr(2, 2)) || !hexNumber(value.substr(4, 2)))
        throw CUsageError{"--color takes six hexadecimal digits RRGGBB"};
      settings.colourRgb = (*rgb << 16) | (*hexNumber(value.substr(2, 2)) << 8) | *hexNumber(value.substr(4, 2));
    }
  }
  if (operands.size() != 3) throw CUsageError{"takes FONTFILE SIZE OUTPUT.rft"};
  // Tests whether the option was given, not its value, so --charset shift_jis is refused for rft1
  // too.
  if (utf8 && settings.version != 3) throw CUsageError{"--charset applies to rft3 only"};
  if (colourGiven && settings.version < 2) throw CUsageError{"rft0 and rft1 hold coverage images only"};
  settings.utf8 = utf8.value_or(true);
  const std::string& size = operands[1];
  // At most three digits reach std::stoi, so it cannot overflow. "024" is accepted as 24; "0" and
  // "256" are refused.
  if (size.empty() || size.size() > 3 || !std::all_of(size.begin(), size.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) ||
      std::stoi(size) < 1 || std::stoi(size) > 255)
    throw CUsageError{"SIZE must be a number from 1 to 255"};
  settings.size = static_cast<std::uint8_t>(std::stoi(size));

  std::string bytes, error;
  std::uint32_t glyphs = 0;
  if (buildRft(operands[0], settings, bytes, glyphs, error)) return fail(err, error);
  // Opened only after the build has succeeded, so a failed build leaves an existing output file
  // untouched.
  std::ofstream file(operands[2], std::ios::binary | std::ios::trunc);
  // The flush brings out write errors, such as a full disk, before success is reported.
  if (!file || !file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush())
    return fail(err, "cannot write '" + operands[2] + "'");
  out << operands[2] << ": rft" << settings.version << ", " << glyphs << " glyphs\n";
  return kFontToolDone;
}

}  // namespace

int runFontTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // Help wins over other arguments, even faulty ones, unless it stands after "--".
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") {
      out << kHelp;
      return kFontToolDone;
    }
  }
  // With more arguments, --version is the option of build() that takes a file version.
  if (arguments.size() == 1 && arguments.front() == "--version") {
    out << kProgram << " (Velmora) " << VELMORA_VERSION << '\n';
    return kFontToolDone;
  }
  try {
    if (arguments.empty()) throw CUsageError{"no font file given"};
    // Recognised only as the first argument; build() does not know it as an option.
    if (arguments.front() == "--list") {
      if (arguments.size() != 2) throw CUsageError{"--list takes FILE.rft"};
      return list(arguments[1], out, err);
    }
    return build(arguments, out, err);
  } catch (const CUsageError& usage) {
    err << kProgram << ": " << usage.message << " (see '" << kProgram << " --help')\n";
    return kFontToolUsage;
  }
}
