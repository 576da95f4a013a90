/*
 * Fills the configuration store from one table that ties each system.ini key to its store key,
 * type and default. readConfiguration loads and parses the file, then applyConfiguration walks the
 * table twice, first for the defaults and then for the values found in the file. If the file
 * cannot be opened or read, the parsed sections stay empty and the same path leaves the defaults
 * in place.
 */
#include "config/configuration.h"

#include <string>

#include "config/dynamic_variables.h"
#include "config/ini.h"
#include "storage/pack_file.h"
#include "storage/whole_file.h"

namespace {
using Type = ConfigurationKey::Type;
constexpr const char* kSection = "WINDOWS";
}  // namespace

// Built on the first call and kept until the program ends, so the reference may be held. Integer
// and boolean rows use the number as default, text rows the last field.
const std::vector<ConfigurationKey>& configurationKeys() {
  static const std::vector<ConfigurationKey> keys = {
      {"WIDTH", "ini.Width", Type::Integer, 800, ""},
      {"HEIGHT", "ini.Height", Type::Integer, 600, ""},
      {"SIDECUT", "ini.SideCut", Type::Boolean, 0, ""},
      {"SIDE_PICTURE", "ini.SidePicture", Type::Text, 0, ""},
      {"SURFACE_CACHE_SIZE", "ini.SurfaceCacheSize", Type::Integer, 0, ""},
      {"FONT_CACHE_SIZE", "ini.FontCacheSize", Type::Integer, 0, ""},
      {"BOOT", "ini.Boot", Type::Text, 0, "main.iet"},
      {"CHARSET", "ini.Charset", Type::Text, 0, "Shift_JIS"},
      {"DEBUG_MODE", "ini.DebugMode", Type::Integer, 0, ""},
      {"DEBUG_LEVEL", "ini.DebugLevel", Type::Integer, 0, ""},
      {"DEBUG_SERVER", "ini.DebugServer", Type::Integer, 0, ""},
      {"DEBUG_SERVER_ADDRESS", "ini.DebugServerAddress", Type::Text, 0, "127.0.0.1"},
      {"HTTP_TIMEOUT", "ini.HttpTimeout", Type::Integer, 30000, ""},
      {"SCREEN_SAVER", "ini.ScreenSaver", Type::Boolean, 0, ""},
      {"SCREEN_SAVER_TITLE", "ini.ScreenSaverTitle", Type::Text, 0, ""},
      {"SAVEPATH", "ini.SavePath", Type::Text, 0, ""},
      {"SAVEPATH_CSIDL", "ini.SavePathCSIDL", Type::Integer, -1, ""},
      {"FRAMELESS", "ini.Frameless", Type::Boolean, 0, ""},
      {"RESIZABLE", "ini.Resizable", Type::Boolean, 0, ""},
      {"FIXED_ASPECT_RATIO", "ini.FixedAspectRatio", Type::Boolean, 0, ""},
      {"FORCE_SOFTWARE_RENDER", "ini.ForceSoftwareRender", Type::Boolean, 0, ""},
  };
  return keys;
}

void applyConfiguration(const CIni& ini, CDynamicVariables& store) {
  for (const auto& key : configurationKeys()) {
    switch (key.type) {
      case Type::Integer: store.setInt(key.storeKey, key.defaultNumber); break;
      case Type::Boolean: store.setBool(key.storeKey, key.defaultNumber != 0); break;
      case Type::Text: store.setString(key.storeKey, key.defaultText); break;
    }
  }
  // The value stored by the first pass serves as the fallback here, so it must run second. With no
  // WIDTH in the file, getInt returns the stored 800 and it is written back unchanged.
  for (const auto& key : configurationKeys()) {
    switch (key.type) {
      case Type::Integer:
        store.setInt(key.storeKey, ini.getInt(kSection, key.iniKey, store.getInt(key.storeKey)));
        break;
      case Type::Boolean:
        store.setBool(key.storeKey, ini.getBool(kSection, key.iniKey, store.getBool(key.storeKey)));
        break;
      case Type::Text:
        store.setString(key.storeKey, ini.getString(kSection, key.iniKey, store.getString(key.storeKey)));
        break;
    }
  }
}

void readConfiguration(CDynamicVariables& store) {
  CIni ini;
  CVelmoraPackFile file;
  // open and readWholeFile both answer true on failure, hence the negations.
  if (!file.open("system.ini")) {
    std::string text;
    if (!readWholeFile(file, text)) ini.parse(text);
    file.close();
  }
  // Runs whether or not the file was read, because the defaults are set here too.
  applyConfiguration(ini, store);
}
