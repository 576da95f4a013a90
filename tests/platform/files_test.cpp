/*
 * Checks file access for games that spell names in any case, with backslashes and in a legacy
 * encoding, on a file system that is case-sensitive and uses UTF-8. Each test builds a private
 * folder tree, passes loosely spelled names to the platform functions and looks at the disk
 * directly for the outcome. Folder listings are cached and the text encoding is process-wide, so
 * the fixture resets both around each test. The last tests map shell folder numbers to paths taken
 * from the environment and user-dirs.dirs.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The temporary stream is closed at the end of its statement, so the content is on disk when this
// returns.
void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// A private folder tree per test (tests may run in parallel processes):
//   Data/Image/BG01.png, Data/Sound/, Dir/表.txt, ソフト/X.txt
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    fs::path base = fs::temp_directory_path() / ("velmora_files_" + std::to_string(random()));
    fs::create_directories(base);
    // The temporary folder may be reached through a symbolic link; the canonical form is what
    // currentDirectory() reports and is compared with later.
    root_ = fs::canonical(base).string();
    writeText(path("Data/Image/BG01.png"), "png");
    fs::create_directories(path("Data/Sound"));
    writeText(path("Dir/\xE8\xA1\xA8.txt"), "table");
    writeText(path("\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88/X.txt"), "soft");
    // Kept because some tests change the directory; TearDown goes back before deleting the tree,
    // so the process is not left in a removed folder.
    savedDirectory_ = fs::current_path();
    platform::setTextEncoding(0);
    platform::forgetFolderListings();
  }
  void TearDown() override {
    fs::current_path(savedDirectory_);
    platform::setTextEncoding(0);
    platform::forgetFolderListings();
    std::error_code ignored;
    // The error_code form does not throw, so a failed clean-up cannot fail the test.
    fs::remove_all(root_, ignored);
  }
  // For looking at the disk directly; under() builds the strings handed to the platform functions.
  fs::path path(const std::string& relative) const { return fs::path(root_) / relative; }
  std::string under(const std::string& relative) const { return root_ + "/" + relative; }

  std::string root_;
  fs::path savedDirectory_;
};

TEST_F(Files, MatchesEachComponentIgnoringCase) {
  struct Row {
    const char* name;
    const char* expected;
  };
  const Row rows[] = {
      {"Data/Image/BG01.png", "Data/Image/BG01.png"},
      {"data/image/bg01.png", "Data/Image/BG01.png"},
      {"DATA\\IMAGE\\Bg01.PNG", "Data/Image/BG01.png"},
      {"data\\sound", "Data/Sound"},
      {"data/sound/", "Data/Sound/"},
      // No match: the rest stays as given, with separators converted.
      {"data\\image\\missing.png", "Data/Image/missing.png"},
      {"nothing\\at\\all", "nothing/at/all"},
  };
  // Matching goes component by component: "data\image\missing.png" still gets Data/Image, and only
  // the unmatched last part keeps its given spelling.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(platform::nativePath(under(row.name)), under(row.expected));
  }
  // Empty components, "." and ".." do not stop the matching.
  for (const char* name : {"./data//image/./BG01.PNG", "data/sound/../IMAGE/bg01.png", "DATA\\\\Image\\.\\bg01.png"}) {
    SCOPED_TRACE(name);
    std::string found = platform::nativePath(under(name));
    ASSERT_TRUE(fs::exists(found)) << found;
    // Compares the files themselves, because the returned path may spell the dots and empty
    // components in more than one way.
    EXPECT_TRUE(fs::equivalent(found, path("Data/Image/BG01.png")));
  }
}

TEST_F(Files, RelativeNamesResolveAgainstTheCurrentDirectory) {
  fs::current_path(path("Data"));
  // A relative name gives a relative result; it is not made absolute.
  EXPECT_EQ(platform::nativePath("IMAGE\\bg01.png"), "Image/BG01.png");
  EXPECT_EQ(platform::nativePath("..\\DIR"), "../Dir");
  fs::current_path(root_);
  EXPECT_EQ(platform::nativePath("data\\image\\bg01.png"), "Data/Image/BG01.png");
  EXPECT_EQ(platform::nativePath(""), "");
}

TEST_F(Files, ShiftJisTrailByteIsNotASeparator) {
  // 表 is 0x95 0x5C and ソ is 0x83 0x5C in Shift_JIS.
  EXPECT_EQ(platform::nativePath(under("dir\\\x95\x5C.TXT")), under("Dir/\xE8\xA1\xA8.txt"));
  // The folder name is 0x83 0x5C, 0x83 0x74, 0x83 0x67. Taking the first 0x5C for a separator
  // would cut its first character in half.
  EXPECT_EQ(platform::nativePath(root_ + "\\\x83\x5C\x83\x74\x83\x67\\x.txt"),
            under("\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88/X.txt"));
  std::FILE* file = platform::openFile(under("DIR\\\x95\x5C.txt"), "rb");
  ASSERT_NE(file, nullptr);
  char buffer[16] = {};
  // Five bytes are the length of "table"; the zeroed buffer supplies the terminator for the string
  // built below.
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file), 5u);
  std::fclose(file);
  EXPECT_EQ(std::string(buffer), "table");

  platform::setTextEncoding(1);  // EUC-JP: 表 is 0xC9 0xBD
  EXPECT_EQ(platform::nativePath(under("dir\\\xC9\xBD.txt")), under("Dir/\xE8\xA1\xA8.txt"));
  platform::setTextEncoding(2);  // UTF-8 passes through; every '\' separates
  EXPECT_EQ(platform::textEncoding(), 2);
  EXPECT_EQ(platform::nativePath(under("DIR\\\xE8\xA1\xA8.TXT")), under("Dir/\xE8\xA1\xA8.txt"));
}

TEST_F(Files, ListingsAreCachedUntilForgotten) {
  const std::string name = under("dir/NEW.txt");
  EXPECT_EQ(platform::nativePath(name), under("Dir/NEW.txt"));
  // Written through the standard library, so the platform code has no chance to notice the new
  // file.
  writeText(path("Dir/new.TXT"), "behind the engine's back");
  // The folder was read once: the miss is answered from the cache.
  EXPECT_EQ(platform::nativePath(name), under("Dir/NEW.txt"));
  // The listing is read again after this, and the same name now finds new.TXT.
  platform::forgetFolderListings();
  EXPECT_EQ(platform::nativePath(name), under("Dir/new.TXT"));
}

TEST_F(Files, WritingReusesFoldersOfAnotherCase) {
  const std::string lookup = under("data/image/saved.DAT");
  EXPECT_EQ(platform::nativePath(lookup), under("Data/Image/saved.DAT"));  // caches the miss

  // Creating a file must drop or update the cached listing of its folder. Otherwise the lookup
  // below would still report the earlier miss and return saved.DAT instead of Saved.dat.
  std::FILE* file = platform::openFile(under("DATA\\image\\Saved.dat"), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("saved", file);
  std::fclose(file);
  EXPECT_EQ(readText(path("Data/Image/Saved.dat")), "saved");
  EXPECT_FALSE(fs::exists(path("DATA")));
  EXPECT_EQ(platform::nativePath(lookup), under("Data/Image/Saved.dat"));

  // An existing file of another case is the one written, as on the system
  // the games come from.
  file = platform::openFile(under("data/image/bg01.PNG"), "ab");
  ASSERT_NE(file, nullptr);
  std::fputs("+more", file);
  std::fclose(file);
  EXPECT_EQ(readText(path("Data/Image/BG01.png")), "png+more");

  EXPECT_EQ(platform::openFile(under("data/image/none.png"), "rb"), nullptr);
  // Opening for writing creates a file but not its missing parent folder.
  EXPECT_EQ(platform::openFile(under("none/x.dat"), "wb"), nullptr);
}

TEST_F(Files, FolderOperations) {
  EXPECT_TRUE(platform::isDirectory(under("data/IMAGE")));
  EXPECT_FALSE(platform::isDirectory(under("data/image/bg01.png")));
  EXPECT_FALSE(platform::isDirectory(under("data/missing")));

  EXPECT_FALSE(platform::isDirectory(under("data/newdir")));  // caches the miss
  // These functions return true on failure, so EXPECT_FALSE means success. The new folder must
  // also replace the miss cached just above.
  EXPECT_FALSE(platform::createDirectory(under("DATA\\NewDir")));
  EXPECT_TRUE(fs::is_directory(path("Data/NewDir")));
  EXPECT_TRUE(platform::isDirectory(under("data/newdir")));
  EXPECT_TRUE(platform::createDirectory(under("data/NEWDIR")));  // exists already
  // Only one level is created: a missing parent is an error.
  EXPECT_TRUE(platform::createDirectory(under("missing/child")));

  EXPECT_FALSE(platform::removeFile(under("data\\image\\bg01.PNG")));
  EXPECT_FALSE(fs::exists(path("Data/Image/BG01.png")));
  EXPECT_TRUE(platform::removeFile(under("data\\image\\bg01.PNG")));

  EXPECT_FALSE(platform::setCurrentDirectory(under("DATA\\sound")));
  EXPECT_EQ(platform::currentDirectory(), under("Data/Sound"));
  // A failed change must leave the current directory as it was, which the next line confirms.
  EXPECT_TRUE(platform::setCurrentDirectory(under("no/such/folder")));
  EXPECT_EQ(platform::currentDirectory(), under("Data/Sound"));
}

TEST_F(Files, FileWriteTimeIsLocalTime) {
  writeText(path("Dir/stamp.txt"), "now");
  const std::time_t now = std::time(nullptr);
  platform::FileTime stamp{};
  ASSERT_FALSE(platform::fileWriteTime(under("dir\\STAMP.txt"), stamp));
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so both are shifted before mktime().
  local.tm_year = stamp.year - 1900;
  local.tm_mon = stamp.month - 1;
  local.tm_mday = stamp.day;
  local.tm_hour = stamp.hour;
  local.tm_min = stamp.minute;
  local.tm_sec = stamp.second;
  // Lets mktime() work out whether daylight saving applies; a fixed value could put the result an
  // hour off.
  local.tm_isdst = -1;
  // Five seconds allow for a slow run, yet a stamp in UTC would miss by the whole zone offset
  // wherever local time differs.
  EXPECT_LE(std::abs(std::difftime(std::mktime(&local), now)), 5.0);
  EXPECT_TRUE(platform::fileWriteTime(under("dir/none.txt"), stamp));
}

TEST(FilesProcess, ModulePathIsThisExecutable) {
  const std::string module = platform::modulePath();
  ASSERT_FALSE(module.empty());
  EXPECT_EQ(module.front(), '/');
  // Must match the name of the test executable, so renaming that target means changing this line.
  EXPECT_EQ(fs::path(module).filename(), "velmora_platform_tests");
  EXPECT_TRUE(fs::exists(module));
}

// Environment variables changed by a test and put back afterwards.
class SpecialFolders : public Files {
 protected:
  void SetUp() override {
    Files::SetUp();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      // Copies the value, since a later setenv() may invalidate getenv()'s pointer. An empty
      // optional marks an unset variable, which differs from one set to an empty string.
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    // Runs after the variables are restored, so none of them still names the tree when it is
    // deleted.
    Files::TearDown();
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SpecialFolders, MapsShellFoldersToXdgFolders) {
  setenv("HOME", under("home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", under("config").c_str(), 1);
  setenv("XDG_DATA_HOME", under("data-home").c_str(), 1);
  // Covers both forms of an entry, one that starts with $HOME and one that is an absolute path.
  writeText(path("config/user-dirs.dirs"),
            "# written by xdg-user-dirs-update\n"
            "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
            "XDG_DOCUMENTS_DIR=\"" + under("Dokumente") + "\"\n");
  struct Row {
    int csidl;
    std::string expected;
  };
  // Desktop, documents and home have their own folders; the other numbers listed, even -1, give
  // the data folder.
  const Row rows[] = {
      {0x00, under("home/Schreibtisch")}, {0x10, under("home/Schreibtisch")}, {0x05, under("Dokumente")},
      {0x28, under("home")},              {0x1A, under("data-home")},         {0x1C, under("data-home")},
      {0x23, under("data-home")},         {0x24, under("data-home")},         {0x25, under("data-home")},
      {0x77, under("data-home")},         {-1, under("data-home")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.csidl);
    EXPECT_EQ(platform::specialFolder(row.csidl), row.expected);
  }

  // Without user-dirs.dirs and XDG_DATA_HOME: the conventional folders.
  setenv("XDG_CONFIG_HOME", under("empty-config").c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(platform::specialFolder(0x00), under("home/Desktop"));
  EXPECT_EQ(platform::specialFolder(0x05), under("home/Documents"));
  EXPECT_EQ(platform::specialFolder(0x1C), under("home/.local/share"));
  setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
  EXPECT_EQ(platform::specialFolder(0x1C), under("home/.local/share"));
}

TEST_F(SpecialFolders, AreInTheGameEncodingAndNeverEmpty) {
  setenv("HOME", under("\xE3\x83\x9B\xE3\x83\xBC\xE3\x83\xA0").c_str(), 1);  // ホーム
  unsetenv("XDG_DATA_HOME");
  // HOME is UTF-8 on the system side, while the result comes back in the game encoding, here
  // Shift_JIS.
  EXPECT_EQ(platform::specialFolder(0x28), under("\x83\x7A\x81\x5B\x83\x80"));

  setenv("HOME", "", 1);  // falls back to the password database
  // Numbers without a mapping of their own are included, as a caller may pass any of them and
  // still needs an absolute folder other than the root.
  for (int csidl = 0; csidl < 0x40; ++csidl) {
    SCOPED_TRACE(csidl);
    const std::string folder = platform::specialFolder(csidl);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder, "/");
  }
}

}  // namespace
