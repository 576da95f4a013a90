/*
 * Logs a file name's first problem; without a log the name stays unrecorded.
 */
#include "text/font_file_problem.h"

#include <set>

void reportFontFile(const TFontLog& log, const std::string& name, const std::string& problem) {
  static std::set<std::string> reported;
  if (!log || !reported.insert(name).second) return;
  log("font file \"" + name + "\": " + problem);
}
