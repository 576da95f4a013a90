/*
 * Parses the line-tag table anew on each call; a true result from readGameFile means failure.
 */
#include "script/tag_settings.h"

#include <string>

#include "config/ini.h"
#include "script/script_source.h"

std::shared_ptr<const CIni> readTagSettings() {
  std::string text;
  if (readGameFile("tag.ini", text)) return nullptr;
  auto settings = std::make_shared<CIni>();
  settings->parse(text);
  return settings;
}
