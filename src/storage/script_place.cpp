/*
 * Builds the message prefix: "a.txt" and 12 give "a.txt(12): ".
 */
#include "storage/script_place.h"

std::string scriptPlace(const std::string& file, int32_t line) {
  return file + "(" + std::to_string(line) + "): ";
}
