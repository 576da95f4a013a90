/*
 * Runs script file commands in a scratch folder and checks the files they leave and the lines they
 * log. The fixture's helper passes the command, source, destination and target as four strings
 * with a fixed script position, and collects the log. Sources may be loose files or archive
 * entries.
 */
#include "storage/file_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/archive_bytes.h"
#include "storage/game_text.h"
#include "storage/pack_file.h"
#include "storage/scratch_folder.h"

namespace {

class FileCommandTest : public ::testing::Test {
 protected:
  // The script name and line number reappear in logged messages as "scene.iet(12): ".
  void run(const std::string& command, const std::string& src, const std::string& dst, const std::string& target) {
    runFileCommand({command, src, dst, target}, "scene.iet", 12,
                   [this](const std::string& line) { log_.push_back(line); });
  }

  CScratchFolder folder_;
  // Grows across calls to run, so a test with two failures has to clear it in between.
  std::vector<std::string> log_;
};

TEST_F(FileCommandTest, CopyOfAPackedEntryWritesOnlyTheEntry) {
  // More than one copy chunk, between two other entries.
  std::string big(0x100000 * 2 + 123, '\0');
  // Varying bytes make a lost or shifted byte visible.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + 7);
  folder_.write("root.pfs", archive_bytes::archive(2, {{"a.bin", "before"}, {"data\\big.bin", big}, {"z", "after"}}));

  run("copy", "data/big.bin", "out/deep\\copy.bin", "");
  EXPECT_THAT(log_, ::testing::IsEmpty());
  EXPECT_EQ(folder_.read("out/deep/copy.bin"), big);

  // A short copy over the long one must leave no old bytes behind it.
  run("copy", "a.bin", "out/deep/copy.bin", "");
  EXPECT_EQ(folder_.read("out/deep/copy.bin"), "before");
}

TEST_F(FileCommandTest, CopyOfALooseFile) {
  folder_.write("save/slot.dat", "slot");
  run("copy", "SAVE\\Slot.dat", "backup.dat", "");
  EXPECT_THAT(log_, ::testing::IsEmpty());
  EXPECT_EQ(folder_.read("backup.dat"), "slot");
}

TEST_F(FileCommandTest, CopyFailuresAreLogged) {
  run("copy", "nowhere.bin", "out.bin", "");
  EXPECT_THAT(log_, ::testing::ElementsAre("scene.iet(12): " + gameText("ファイルが見つかりません。")));
  // A missing source must not leave an empty destination.
  EXPECT_FALSE(folder_.exists("out.bin"));

  log_.clear();
  folder_.write("source.bin", "x");
  folder_.write("blocker", "a file where a folder is needed");
  run("copy", "source.bin", "blocker\\out.bin", "");
  EXPECT_THAT(log_, ::testing::ElementsAre("scene.iet(12): " + gameText("書き込み先ファイルが作成できません。")));
}

// Delete reads the fourth string. Deleting a file that is already gone is not logged.
TEST_F(FileCommandTest, DeleteRemovesTheTarget) {
  folder_.write("old.dat", "x");
  run("delete", "", "", "old.dat");
  EXPECT_FALSE(folder_.exists("old.dat"));
  run("delete", "", "", "old.dat");
  EXPECT_THAT(log_, ::testing::IsEmpty());
}

// open answers true on failure. The first miss is remembered, so the new archive stays unseen
// until the command runs.
TEST_F(FileCommandTest, ClearCacheRereadsArchives) {
  CVelmoraPackFile file;
  EXPECT_TRUE(file.open("chars\\a.png"));
  folder_.write("chars.pfs", archive_bytes::archive(1, {{"a.png", "A"}}));
  EXPECT_TRUE(file.open("chars\\a.png"));
  run("clear_cache", "", "", "");
  EXPECT_FALSE(file.open("chars\\a.png"));
}

TEST_F(FileCommandTest, OtherCommandsDoNothing) {
  folder_.write("keep.dat", "x");
  // Names are matched with letter case. The strings are filled in so that a wrongly accepted copy
  // or delete would show.
  for (const char* command : {"", "Copy", "DELETE", "move"}) run(command, "keep.dat", "copy.dat", "keep.dat");
  EXPECT_TRUE(folder_.exists("keep.dat"));
  EXPECT_FALSE(folder_.exists("copy.dat"));
  EXPECT_THAT(log_, ::testing::IsEmpty());
}

}  // namespace
