/*
 * Splits path strings into folder, base name and extension and compares the parts with a table.
 * The text encoding is a global setting that decides whether a backslash byte is a separator, so
 * the tests set it before they split.
 */
#include "storage/file_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"

namespace {

struct CNameCase {
  std::string path;
  char separator;
  std::string folder;
  std::string folderWithSeparator;
  std::string baseName;
  std::string extension;
  std::string pathWithoutExtension;
};

TEST(FileNameTest, SplitsTheStoredText) {
  platform::setTextEncoding(0);
  // The last dot after the last separator starts the extension, so "a\b.c\d" has none and
  // "dir\.hidden" has an empty base name. A slash does not separate when the separator is a
  // backslash.
  const std::vector<CNameCase> cases = {
      {"a\\b.c\\d", '\\', "a\\b.c", "a\\b.c\\", "d", "", "a\\b.c\\d"},
      {"bg\\sky.png", '\\', "bg", "bg\\", "sky", "png", "bg\\sky"},
      {"sky.tar.gz", '\\', "", "", "sky.tar", "gz", "sky.tar"},
      {"dir\\.hidden", '\\', "dir", "dir\\", "", "hidden", "dir\\"},
      {"trailing\\", '\\', "trailing", "trailing\\", "", "", "trailing\\"},
      {"", '\\', "", "", "", "", ""},
      {"a/b.c/d.e", '\\', "", "", "a/b.c/d", "e", "a/b.c/d"},
      {"http://host/path/file.txt", '/', "http://host/path", "http://host/path/", "file", "txt",
       "http://host/path/file"},
      // 0x83 0x5C is one Shift_JIS character whose second byte is '\'.
      {"bg\\\x83\x5C.png", '\\', "bg", "bg\\", "\x83\x5C", "png", "bg\\\x83\x5C"},
      {"\x83\x5C\\x.png", '\\', "\x83\x5C", "\x83\x5C\\", "x", "png", "\x83\x5C\\x"},
  };
  for (const CNameCase& c : cases) {
    SCOPED_TRACE(c.path);
    const CFileName name(c.path, c.separator);
    EXPECT_EQ(name.path(), c.path);
    EXPECT_EQ(name.folder(), c.folder);
    EXPECT_EQ(name.folderWithSeparator(), c.folderWithSeparator);
    EXPECT_EQ(name.baseName(), c.baseName);
    EXPECT_EQ(name.extension(), c.extension);
    EXPECT_EQ(name.pathWithoutExtension(), c.pathWithoutExtension);
  }
}

// Under Shift_JIS 0x83 swallows the next backslash, so the split falls back to the one after "bg".
// Setting 0 last also leaves that encoding in force.
TEST(FileNameTest, TrailByteRuleFollowsTheNameEncoding) {
  // In UTF-8 no character has a '\' inside, so after 0x83 it separates.
  platform::setTextEncoding(2);
  EXPECT_EQ(CFileName("bg\\\x83\\x.png").folder(), "bg\\\x83");
  platform::setTextEncoding(0);
  EXPECT_EQ(CFileName("bg\\\x83\\x.png").folder(), "bg");
}

}  // namespace
