/*
 * Reads a script by name, trying the .iet extension when the plain name fails, and parses it into
 * its result; true means failure throughout.
 */
#include "script/script_source.h"

#include "script/velmora_parser.h"
#include "storage/pack_file.h"
#include "storage/whole_file.h"

bool readGameFile(const std::string& name, std::string& bytes) {
  if (name.empty()) return true;
  CVelmoraPackFile file;
  if (file.open(name)) return true;
  // The result is held back so that the file is closed whether or not the read worked.
  const bool failed = readWholeFile(file, bytes);
  file.close();
  return failed;
}

bool readScriptSource(std::string& name, std::string& bytes) {
  if (!readGameFile(name, bytes)) return false;
  const std::string withExtension = name + ".iet";
  if (readGameFile(withExtension, bytes)) return true;
  // The caller's name changes only on this success: "first" becomes "first.iet", but stays "first"
  // when both reads fail.
  name = withExtension;
  return false;
}

bool parseScriptFile(std::string& name, int encoding, std::shared_ptr<const CIni> tagSettings,
                     CParsedScript& script) {
  std::string bytes;
  // On failure script keeps its former contents.
  if (readScriptSource(name, bytes)) return true;
  CVelmoraParser parser(std::move(tagSettings));
  parser.setFileName(name);
  // The blocks keep views of the bytes as read.
  parser.begin(std::make_shared<const std::string>(std::move(bytes)), encoding);
  parser.parse();
  script = parser.takeResult();
  return false;
}
