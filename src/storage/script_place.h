#pragma once
// The place a script problem is reported at: "file(line): ", the head of
// every such log line and checker finding.

#include <cstdint>
#include <string>

std::string scriptPlace(const std::string& file, int32_t line);
