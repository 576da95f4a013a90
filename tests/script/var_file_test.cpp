/*
 * Checks the var systems that look at files and at the clock. The fixture builds a game folder and
 * a save folder in a temporary place, makes the game folder the current directory and hands both
 * paths to the context. Tests then write files, run a command and compare the stored text. The
 * current directory belongs to the whole process, so the commands must leave it as they found it
 * and the fixture puts it back at the end.
 */
#include <chrono>
#include <ctime>
#include <filesystem>

#include "support/temp_folder.h"
#include "var_fixture.h"

namespace {

// A game folder (the current directory) and a save folder beside it.
class VarFileTest : public VarFixture {
 protected:
  VarFileTest() {
    std::filesystem::create_directories(root.path() / "game");
    std::filesystem::create_directories(root.path() / "save");
    previous = std::filesystem::current_path();
    std::filesystem::current_path(root.path() / "game");
    context.gameFolder = (root.path() / "game").string();
    context.saveFolder = (root.path() / "save").string();
  }
  // This body runs before the members are destroyed, so the process has already left the game
  // folder when root goes, and previous is still there to be read.
  ~VarFileTest() override { std::filesystem::current_path(previous); }

  // Writes a file whose last write was at that local time.
  std::filesystem::path writeAt(const std::string& relative, int year, int month, int day, int hour, int minute, int second) {
    const auto file = root.write(relative, "x");
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so September 2014 becomes 114 and 8.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime work out whether daylight saving time applies on that date; a fixed 0 would move
    // the time by an hour where it does.
    local.tm_isdst = -1;
    const auto system = std::chrono::system_clock::from_time_t(std::mktime(&local));
    // The file clock may count from another epoch than the system clock, so the time is converted
    // rather than copied.
    std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(system));
    return file;
  }

  TempFolder root;
  std::filesystem::path previous;
};

TEST_F(VarFileTest, FileExistLooksInTheGameOrTheSaveFolder) {
  root.write("game/data/a.txt", "a");
  root.write("save/slot.dat", "s");
  struct Case {
    const char* file;
    const char* save;  // nullptr: absent
    const char* expected;
  };
  // Backslashes and another letter case still find the file. With save=1 only the save folder
  // counts, so data/a.txt is no longer found, while save=0 is the same as no parameter. A folder
  // is not a file, and an empty name finds nothing.
  const Case cases[] = {
      {"data/a.txt", nullptr, "1"}, {"data\\A.TXT", nullptr, "1"}, {"slot.dat", nullptr, "0"}, {"slot.dat", "1", "1"},
      {"data/a.txt", "1", "0"},     {"slot.dat", "0", "0"},        {"data", nullptr, "0"},     {"", nullptr, "0"},
  };
  for (const Case& c : cases) {
    TScriptParameters parameters{{"name", "f.r"}, {"system", "file_exist"}, {"file", c.file}};
    if (c.save) parameters["save"] = c.save;
    run(parameters);
    EXPECT_EQ(value("f.r"), c.expected) << c.file << (c.save ? " save=" : "") << (c.save ? c.save : "");
    EXPECT_EQ(std::filesystem::current_path(), root.path() / "game");
  }
}

TEST_F(VarFileTest, FileCrcFormats) {
  // The standard check text for CRC-32, whose known result is cbf43926.
  root.write("game/digits.txt", "123456789");
  std::string large;
  // Three bytes more than 1 MiB, 1048579 in all, so reading in blocks of a power of two ends with
  // a short block.
  for (std::size_t i = 0; i < (1u << 20) + 3; ++i) large += static_cast<char>((i * 7) & 0xFF);
  root.write("game/large.bin", large);
  root.write("game/empty.bin", "");
  struct Case {
    const char* file;
    const char* zerox;
    const char* caps;
    const char* expected;
  };
  // caps changes the digits but not the 0x prefix. The number is not padded, so an empty file
  // gives 0x0, and a missing file gives empty text even when the prefix is asked for.
  const Case cases[] = {
      {"digits.txt", nullptr, nullptr, "cbf43926"}, {"digits.txt", "1", nullptr, "0xcbf43926"}, {"digits.txt", nullptr, "1", "CBF43926"},
      {"digits.txt", "1", "1", "0xCBF43926"},       {"digits.txt", "0", "0", "cbf43926"},        {"large.bin", nullptr, nullptr, "e0478e02"},
      {"empty.bin", "1", nullptr, "0x0"},           {"missing.bin", "1", nullptr, ""},
  };
  for (const Case& c : cases) {
    TScriptParameters parameters{{"name", "f.r"}, {"system", "file_crc"}, {"file", c.file}};
    if (c.zerox) parameters["zerox"] = c.zerox;
    if (c.caps) parameters["caps"] = c.caps;
    run(parameters);
    EXPECT_EQ(value("f.r"), c.expected) << c.file;
  }
}

TEST_F(VarFileTest, FileUpdateTimeFormatsLocalTime) {
  writeAt("save/slot.dat", 2014, 9, 1, 7, 5, 3);
  writeAt("game/only-in-game.dat", 2014, 9, 1, 7, 5, 3);
  struct Case {
    const char* file;
    const char* format;  // nullptr: default
    const char* noexist;
    std::string expected;
  };
  // Where a unit occurs in both its long and its short form, only the long one is replaced,
  // wherever it stands: "M MM" gives "M 09". In the Shift_JIS case the second bytes 0x73 and 0x6D
  // equal the letters s and m. A file found only in the game folder counts as missing and gives
  // the noexist text, or empty text when none is set.
  const Case cases[] = {
      {"slot.dat", nullptr, nullptr, "2014/09/01 07:05:03"},
      {"slot.dat", "yy-M-d", nullptr, "14-9-1"},
      {"slot.dat", "yyyy yy M MM d h m s", nullptr, "2014 yy M 09 1 7 5 3"},
      {"slot.dat", "hh:mm:ss h", nullptr, "07:05:03 h"},
      // The second byte of a Shift_JIS character is not a token.
      {"slot.dat", "\x93\x73s\x83\x6D" "m", nullptr, "\x93\x73" "3\x83\x6D" "5"},
      {"only-in-game.dat", nullptr, "none", "none"},
      {"missing.dat", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    TScriptParameters parameters{{"name", "g.time"}, {"system", "file_update_time"}, {"file", c.file}};
    if (c.format) parameters["format"] = c.format;
    if (c.noexist) parameters["noexist"] = c.noexist;
    run(parameters);
    EXPECT_EQ(value("g.time"), c.expected) << c.file << " " << (c.format ? c.format : "-");
    EXPECT_EQ(std::filesystem::current_path(), root.path() / "game");
  }
  // The results went to a global, yet this command must not mark the store as changed.
  EXPECT_FALSE(store.isDirty());
}

TEST_F(VarFileTest, DateAndUnixTimeAreNow) {
  // The clock is read before and after the two commands, so their answers must fall between the
  // readings however slowly the test runs.
  const std::time_t before = std::time(nullptr);
  run({{"name", "f.now"}, {"system", "date"}});
  run({{"name", "f.unix"}, {"system", "unixtime"}});
  const std::time_t after = std::time(nullptr);
  EXPECT_GE(store.getInt("f.unix"), static_cast<std::int32_t>(before));
  EXPECT_LE(store.getInt("f.unix"), static_cast<std::int32_t>(after));
  std::tm stored{};
  // Turns the stored fields back into a time, undoing the offsets of std::tm, so that date can be
  // held against the same two readings.
  stored.tm_year = store.getInt("f.now.year") - 1900;
  stored.tm_mon = store.getInt("f.now.month") - 1;
  stored.tm_mday = store.getInt("f.now.day");
  stored.tm_hour = store.getInt("f.now.hour");
  stored.tm_min = store.getInt("f.now.minute");
  stored.tm_sec = store.getInt("f.now.second");
  stored.tm_isdst = -1;
  const std::time_t local = std::mktime(&stored);
  EXPECT_GE(local, before - 1);
  EXPECT_LE(local, after + 1);
}

}  // namespace
