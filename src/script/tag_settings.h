#pragma once
// The line-tag table tag.ini: one section per tag, whose keys "0", "1", ...
// name the parameters that a line tag's arguments fill, in order.

#include <memory>

class CIni;

// Reads "tag.ini" through the pack-aware file (ini format, Shift_JIS lead
// bytes). nullptr when it cannot be opened.
std::shared_ptr<const CIni> readTagSettings();
