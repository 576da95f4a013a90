/*
 * Cuts a stored path at its last separator, and the leaf at its last dot. Nothing is cached: each
 * part is worked out from path_ when asked for, folder() and leaf() through lastSeparator(), the
 * rest through those two.
 */
#include "storage/file_name.h"

#include <utility>

#include "storage/name_separators.h"

CFileName::CFileName(std::string path, char separator) : path_(std::move(path)), separator_(separator) {}

std::size_t CFileName::lastSeparator() const {
  const auto positions = separatorPositions(path_, separator_);
  return positions.empty() ? std::string::npos : positions.back();
}

std::string CFileName::leaf() const {
  const std::size_t separator = lastSeparator();
  return separator == std::string::npos ? path_ : path_.substr(separator + 1);
}

std::string CFileName::folder() const {
  const std::size_t separator = lastSeparator();
  return separator == std::string::npos ? std::string() : path_.substr(0, separator);
}

std::string CFileName::folderWithSeparator() const {
  std::string result = folder();
  // A name such as "\a.txt" has an empty folder as well, so its leading separator does not come
  // back here.
  if (!result.empty()) result.push_back(separator_);
  return result;
}

std::string CFileName::baseName() const {
  std::string result = leaf();
  // Searching only the leaf keeps a dot in a folder name from counting: "v1.2\readme" gives
  // "readme".
  const std::size_t dot = result.rfind('.');
  if (dot != std::string::npos) result.erase(dot);
  return result;
}

std::string CFileName::extension() const {
  const std::string name = leaf();
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string CFileName::pathWithoutExtension() const { return folderWithSeparator() + baseName(); }
