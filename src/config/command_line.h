#pragma once
// The engine's reading of a raw command line into options.
//
// "/s" gives the key "s" with the empty value, "/p 1234" the key "p" with
// "1234", and a token that is not an option is stored under its position
// ("0", "1", ...). Values may be quoted with " or '. Keys are
// case-sensitive; a repeated key keeps its last value.

#include <map>
#include <string>
#include <string_view>

std::map<std::string, std::string> parseCommandLine(std::string_view commandLine);
