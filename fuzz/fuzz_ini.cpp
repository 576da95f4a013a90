// Any bytes as system.ini: parsing and every lookup must stay in bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/command_line.h"
#include "config/configuration.h"
#include "config/dynamic_variables.h"
#include "config/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CIni ini;
  ini.parse(text);
  CDynamicVariables store;
  applyConfiguration(ini, store);
  for (const auto& [name, section] : ini.sections()) {
    for (const auto& [key, value] : section) ini.getInt(name, key, 0);
  }
  parseCommandLine(text);
  return 0;
}
