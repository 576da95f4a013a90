#pragma once
// Path arithmetic on a stored name; nothing here touches the disk. A
// separator byte that is the trail byte of a double-byte character does not
// separate (see name_separators.h).

#include <string>

class CFileName {
 public:
  static constexpr char kDefaultSeparator = '\\';

  explicit CFileName(std::string path = std::string(), char separator = kDefaultSeparator);
  virtual ~CFileName() = default;

  const std::string& path() const { return path_; }
  char separator() const { return separator_; }

  // Text before the last separator; empty when there is none.
  std::string folder() const;
  // folder(), plus the separator when folder() is not empty.
  std::string folderWithSeparator() const;
  // Text after the last separator, cut before its last '.'.
  std::string baseName() const;
  // Text after the last '.' of the part after the last separator; empty
  // when that part has no '.'.
  std::string extension() const;
  // folderWithSeparator() followed by baseName().
  std::string pathWithoutExtension() const;

 protected:
  std::string path_;
  char separator_;

 private:
  // Position of the last separator, or npos.
  std::size_t lastSeparator() const;
  // The text after the last separator.
  std::string leaf() const;
};
