/*
 * Splits the line with one index that only moves forward, one option or positional value per turn
 * of the loop. For '/p "a b" x' the result is p = "a b" and 0 = "x".
 */
#include "config/command_line.h"

std::map<std::string, std::string> parseCommandLine(std::string_view line) {
  std::map<std::string, std::string> options;
  if (size_t nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);

  size_t i = 0;
  const size_t n = line.size();
  int position = 0;
  auto skipSpaces = [&] {
    while (i < n && line[i] == ' ') ++i;
  };

  while (true) {
    skipSpaces();
    if (i >= n) break;

    std::string key;
    if (line[i] == '/' || line[i] == '-') {
      ++i;
      while (i < n && line[i] != ' ') key += line[i++];
      skipSpaces();
      // An option followed by another option, or by nothing, has no value.
      if (i >= n || line[i] == '/' || line[i] == '-') {
        options[key] = "";
        continue;
      }
    } else {
      // Only values without an option count, so options in between leave no gap in the numbers.
      key = std::to_string(position++);
    }

    char delimiter = ' ';
    // Either path above leaves i inside the line. A quote with no partner takes everything to the
    // end.
    if (line[i] == '"' || line[i] == '\'') delimiter = line[i++];
    std::string value;
    while (i < n && line[i] != delimiter) value += line[i++];
    if (i < n) ++i;  // the delimiter
    options[key] = value;
  }
  return options;
}
