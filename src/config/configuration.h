#pragma once
// The game's configuration: section "WINDOWS" of system.ini, published in
// the configuration store as ini.* keys.

#include <cstdint>
#include <string>
#include <vector>

class CDynamicVariables;
class CIni;

struct ConfigurationKey {
  enum class Type { Integer, Boolean, Text };
  const char* iniKey;    // key in system.ini
  const char* storeKey;  // key in the configuration store
  Type type;
  int32_t defaultNumber;     // integer and boolean keys
  const char* defaultText;   // text keys
};

// Every key, in the order in which it is read.
const std::vector<ConfigurationKey>& configurationKeys();

// Sets every key to its default, then to the value in ini's "WINDOWS"
// section: a text key whenever present (empty included), an integer or
// boolean key only when present and not empty.
void applyConfiguration(const CIni& ini, CDynamicVariables& store);

// Reads "system.ini" through the pack-aware file (so it may be packed) and
// applies it. A missing file is not an error: every key keeps its default.
void readConfiguration(CDynamicVariables& store);
