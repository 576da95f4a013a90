/*
 * Exercises plain file reading, seeking, cloning and the factory on files in a scratch folder.
 * open answers false on success and true on failure, while seek and close answer 0 or -1. Names
 * may differ from the disk in letter case and separators.
 */
#include "storage/file.h"

#include <gtest/gtest.h>

#include <string>

#include "storage/file_factory.h"
#include "storage/scratch_folder.h"

namespace {

class FileTest : public ::testing::Test {
 protected:
  CScratchFolder folder_;
};

// Shrinks the buffer to the count actually read, so a short read shows as a shorter string.
std::string readAll(CFile& file, std::size_t count) {
  std::string bytes(count, '\0');
  bytes.resize(file.read(bytes.data(), count));
  return bytes;
}

TEST_F(FileTest, ClosedFileAnswersFailure) {
  CFile file;
  EXPECT_TRUE(file.open("missing.bin"));
  EXPECT_FALSE(file.isOpen());
  char byte;
  EXPECT_EQ(file.read(&byte, 1), 0u);
  EXPECT_EQ(file.seek(0, CFile::kFromStart), -1);
  EXPECT_EQ(file.tell(), -1);
  EXPECT_EQ(file.getSize(), -1);
  EXPECT_EQ(file.close(), -1);
}

// The position runs 3, 5, 7 after the first reads and the seek; three back from the end is 7
// again. getSize must not move it.
TEST_F(FileTest, ReadsSeeksAndMeasures) {
  folder_.write("sub/data.bin", "0123456789");
  CFile file;
  // Backslashes and another letter case reach the same file.
  ASSERT_FALSE(file.open("SUB\\Data.BIN"));
  EXPECT_EQ(file.getName(), "SUB\\Data.BIN");
  EXPECT_EQ(readAll(file, 3), "012");
  EXPECT_EQ(file.getSize(), 10);
  EXPECT_EQ(file.tell(), 3);
  EXPECT_EQ(file.seek(2, CFile::kFromCurrent), 0);
  EXPECT_EQ(readAll(file, 2), "56");
  EXPECT_EQ(file.seek(-3, CFile::kFromEnd), 0);
  EXPECT_EQ(readAll(file, 100), "789");
  EXPECT_EQ(file.seek(1, CFile::kFromStart), 0);
  EXPECT_EQ(readAll(file, 1), "1");
  // An unknown origin is refused.
  EXPECT_EQ(file.seek(0, 7), -1);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(file.getName(), "");
  EXPECT_EQ(file.close(), -1);
}

TEST_F(FileTest, FolderDoesNotOpen) {
  folder_.write("images/a.png", "x");
  CFile file;
  EXPECT_TRUE(file.open("images"));
  EXPECT_FALSE(file.isOpen());
}

TEST_F(FileTest, OpenReplacesWhatWasOpen) {
  folder_.write("a.txt", "aaa");
  folder_.write("b.txt", "bbb");
  CFile file;
  ASSERT_FALSE(file.open("a.txt"));
  ASSERT_FALSE(file.open("b.txt"));
  EXPECT_EQ(readAll(file, 3), "bbb");
  // A failed open also closes the file that was open before.
  EXPECT_TRUE(file.open("none.txt"));
  EXPECT_FALSE(file.isOpen());
}

// Copy and original share one position, so a read through the copy moves both. Closing the
// original leaves the copy readable.
TEST_F(FileTest, CloneSharesTheStream) {
  folder_.write("data.bin", "abcdef");
  CFile file;
  ASSERT_FALSE(file.open("data.bin"));
  auto copy = file.clone(true);
  auto fresh = file.clone(false);
  EXPECT_FALSE(fresh->isOpen());
  ASSERT_TRUE(copy->isOpen());
  EXPECT_EQ(copy->getName(), "data.bin");
  EXPECT_EQ(readAll(*copy, 2), "ab");
  EXPECT_EQ(file.tell(), 2);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(readAll(*copy, 2), "cd");
  EXPECT_EQ(copy->close(), 0);
}

TEST_F(FileTest, FactoryMakesUnopenedFiles) {
  CFileFactory factory;
  auto file = factory.create();
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(file->isOpen());
  // typeid demands exactly this class, not a derived one.
  EXPECT_EQ(typeid(*file), typeid(CFile));
}

}  // namespace
