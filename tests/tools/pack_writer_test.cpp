/*
 * Writes archives from folders and proves them twice: by reading them through the engine's own
 * pack file class, and by comparing them with bytes put together by a separate helper. Files go
 * into a source folder, collectPackInputs turns them into entries, writePackArchive writes these,
 * and engineRead looks them up by their name in the game. The collecting and writing calls return
 * true on failure, with the reason in error. Pack path, caches, index key and name encoding are
 * shared by the whole process, so their order around a lookup matters.
 */
#include "pack/pack_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "storage/archive_bytes.h"
#include "storage/pack_file.h"
#include "storage/pack_format.h"
#include "storage/pack_index.h"
#include "storage/scratch_folder.h"

namespace {

class PackWriterTest : public ::testing::Test {
 protected:
  // The names in these tests are UTF-8 literals, some of them not ASCII, so lookups have to run
  // under a matching encoding.
  void SetUp() override { platform::setTextEncoding(2); }
  void TearDown() override { setPackIndexKey(defaultPackIndexKey()); }

  // Files of the packed folder "source", relative '/'-separated names.
  void writeSource(const std::vector<archive_bytes::CEntry>& files) {
    for (const auto& file : files) folder_.write("source/" + file.name, file.data);
  }

  // A failure is recorded but does not stop the test, since a function that returns a value cannot
  // use ASSERT.
  std::vector<CPackInput> collect(const std::string& folder = "source") {
    std::vector<CPackInput> inputs;
    std::string error;
    EXPECT_FALSE(collectPackInputs(folder, {}, inputs, error)) << error;
    return inputs;
  }

  // Gives the text "<missing>" when the entry cannot be opened, so a failed lookup shows up as an
  // ordinary mismatch. The optional archive receives the name of the file that served the entry,
  // main archive or patch.
  static std::string engineRead(const std::string& name, std::string* archive = nullptr) {
    CVelmoraPackFile file;
    if (file.open(name)) return "<missing>";
    if (archive) *archive = file.archiveName();
    std::string bytes(static_cast<std::size_t>(file.getSize()), '\0');
    // The string is cut to the count that read returned, so a short read cannot pass as a full one
    // padded with zeros.
    bytes.resize(file.read(bytes.data(), bytes.size()));
    return bytes;
  }

  CScratchFolder folder_;
};

// Makes 0x180000 = 1,572,864 bytes that change with their position: the first four are 0, 16, 32
// and 49. Data shifted by a byte would therefore not compare equal.
std::string bigFile() {
  std::string bytes(0x180000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) >> 3);
  return bytes;
}

TEST_F(PackWriterTest, EngineReadsEveryVersionBackByteForByte) {
  // The PNG sample needs its explicit length 6, or the string would end at the zero byte. The
  // empty file checks that an entry of size 0 is found and not taken as missing.
  const std::vector<archive_bytes::CEntry> files = {
      {"main.iet", "*start\n"},
      {"bg/sky.png", std::string("\x89PNG\0\x01", 6)},
      {"bg/deep/er/x.bin", ""},
      {"B.txt", "upper"},
      {"a.txt", "lower"},
      {"音声/声.ogg", "voice"},
      {"big.bin", bigFile()},
  };
  writeSource(files);
  const std::vector<CPackInput> inputs = collect();
  for (int version = 0; version < 4; ++version) {
    SCOPED_TRACE(version);
    clearPackCaches();
    const std::string archive = "v" + std::to_string(version) + ".pfs";
    CPackOptions options;
    options.version = version;
    std::string error;
    ASSERT_FALSE(writePackArchive(archive, inputs, options, error)) << error;
    setPackPath(archive);
    for (const auto& file : files) {
      std::string name = file.name;
      // Entries are stored with backslashes, so the disk name bg/sky.png has to be asked for as
      // bg\\sky.png.
      std::replace(name.begin(), name.end(), '/', '\\');
      std::string holder;
      EXPECT_EQ(engineRead(name, &holder), file.data) << name;
      EXPECT_EQ(holder, archive);
    }
  }
}

TEST_F(PackWriterTest, PatchesOverrideTheArchive) {
  writeSource({{"a.txt", "base a"}, {"b.txt", "base b"}});
  std::string error;
  ASSERT_FALSE(writePackArchive("root.pfs", collect(), CPackOptions{}, error)) << error;
  EXPECT_EQ(nextPatchNumber("root.pfs"), 0);

  folder_.write("patch1/a.txt", "patched a");
  // The patch is pf0 while the main archive keeps the default version, so each file has to be read
  // by its own format.
  CPackOptions pf0;
  pf0.version = 0;
  ASSERT_FALSE(writePackArchive(patchArchiveName("root.pfs", nextPatchNumber("root.pfs")), collect("patch1"), pf0,
                                error))
      << error;
  folder_.write("patch2/b.txt", "patched b");
  folder_.write("patch2/new/c.txt", "new c");
  // Patch 000 now exists, so the next number is 1.
  ASSERT_EQ(nextPatchNumber("root.pfs"), 1);
  ASSERT_FALSE(writePackArchive(patchArchiveName("root.pfs", 1), collect("patch2"), CPackOptions{}, error)) << error;

  std::string holder;
  // a.txt is missing from patch 001, so it still comes from 000, while b.txt comes from 001. A
  // name found only in a patch is served too.
  EXPECT_EQ(engineRead("a.txt", &holder), "patched a");
  EXPECT_EQ(holder, "root.pfs.000");
  EXPECT_EQ(engineRead("b.txt", &holder), "patched b");
  EXPECT_EQ(holder, "root.pfs.001");
  EXPECT_EQ(engineRead("new\\c.txt"), "new c");
}

TEST_F(PackWriterTest, LayoutMatchesTheFormatByteForByte) {
  writeSource({{"a.txt", "AAA"}, {"dir/b.bin", std::string("\0b", 2)}, {"z", ""}});
  const std::vector<CPackInput> inputs = collect();
  const std::vector<archive_bytes::CEntry> expected = {
      {"a.txt", "AAA"}, {"dir\\b.bin", std::string("\0b", 2)}, {"z", ""}};
  TPackIndexKey key{};
  // The key bytes run 0x10, 0x11, 0x12 and so on. As they all differ, bytes used in the wrong
  // order would change a result that depends on them.
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(0x10 + i);
  for (int version = 0; version < 4; ++version) {
    for (const std::uint32_t start : {0u, 100u}) {
      SCOPED_TRACE("pf" + std::to_string(version) + " at " + std::to_string(start));
      CPackOptions options;
      options.version = version;
      options.key = key;
      options.start = start;
      std::ostringstream out;
      std::string error;
      ASSERT_FALSE(writePackArchive(out, inputs, options, error)) << error;
      EXPECT_EQ(out.str(), archive_bytes::archive(version, expected, start, key, ""));
    }
  }
}

TEST_F(PackWriterTest, ArchiveBehindAProgramIsServed) {
  writeSource({{"main.iet", "script"}, {"bg/a.png", "A"}});
  const std::vector<CPackInput> inputs = collect();
  const std::string program = "MZ" + std::string(62, '\0');
  for (int version = 0; version < 4; ++version) {
    SCOPED_TRACE(version);
    clearPackCaches();
    CPackOptions options;
    options.version = version;
    // start has to equal the number of bytes already in the stream, here 2 + 62 = 64, because the
    // archive follows directly after them.
    options.start = static_cast<std::uint32_t>(program.size());
    std::ostringstream out;
    out << program;
    std::string error;
    ASSERT_FALSE(writePackArchive(out, inputs, options, error)) << error;
    // The writer does not add this last word. The caller appends the start offset, 64, after the
    // archive, and the file is only then complete for the engine.
    folder_.write("game.exe", out.str() + archive_bytes::word(options.start));
    setPackPath("game.exe");
    EXPECT_EQ(engineRead("main.iet"), "script");
    EXPECT_EQ(engineRead("bg\\a.png"), "A");
  }
}

TEST_F(PackWriterTest, Pf3NeedsTheSameKey) {
  writeSource({{"a.txt", "secret"}});
  TPackIndexKey key = defaultPackIndexKey();
  // One changed bit is enough to make a different key.
  key[0] ^= 1;
  CPackOptions options;
  options.key = key;
  std::string error;
  ASSERT_FALSE(writePackArchive("root.pfs", collect(), options, error)) << error;
  EXPECT_EQ(engineRead("a.txt"), "<missing>");
  // The failed lookup ran under the default key, so what it left in the caches has to go before
  // the right key is tried. options.key concerns only the writer; the reader takes the
  // process-wide key.
  clearPackCaches();
  setPackIndexKey(key);
  EXPECT_EQ(engineRead("a.txt"), "secret");
}

TEST_F(PackWriterTest, CollectNamesEntriesInByteOrder) {
  writeSource({{"b/x", ""}, {"B", ""}, {"a", ""}, {"é", ""}, {"b.txt", ""}, {"out.pfs", ""}});
  std::vector<CPackInput> inputs;
  std::string error;
  // The second argument lists paths to leave out, written with the folder in front, so out.pfs
  // does not become an entry.
  ASSERT_FALSE(collectPackInputs("source", {"source/out.pfs"}, inputs, error)) << error;
  std::vector<std::string> names;
  for (const CPackInput& input : inputs) names.push_back(input.entryName);
  // The order is that of unsigned bytes: B (0x42) before a (0x61), b.txt before b\\x because '.'
  // (0x2E) is below the backslash (0x5C), and é last because it begins with 0xC3.
  EXPECT_THAT(names, ::testing::ElementsAre("B", "a", "b.txt", "b\\x", "é"));
  EXPECT_TRUE(collectPackInputs("no-such-folder", {}, inputs, error));
  EXPECT_THAT(error, ::testing::HasSubstr("no-such-folder"));
}

TEST_F(PackWriterTest, RefusesWhatTheFormatCannotHold) {
  // The entry name is 255 + 1 + 10 = 266 bytes, over the 259 that pf0 reports as its limit, yet
  // pf2 takes it. It is spread over a folder and a file because Linux allows 255 bytes for one
  // name.
  folder_.write("long/" + std::string(255, 'n') + "/" + std::string(10, 'm'), "x");
  folder_.write("ok/file", "x");
  std::vector<CPackInput> inputs = collect("long");
  CPackOptions pf0;
  pf0.version = 0;
  std::string error;
  EXPECT_TRUE(writePackArchive("long.pfs", inputs, pf0, error));
  EXPECT_THAT(error, ::testing::HasSubstr("259"));
  EXPECT_FALSE(folder_.exists("long.pfs"));
  CPackOptions pf2;
  pf2.version = 2;
  EXPECT_FALSE(writePackArchive("long.pfs", inputs, pf2, error)) << error;

  std::vector<CPackInput> twice = collect("ok");
  // The same input twice gives two entries of one name, which the writer refuses.
  twice.push_back(twice.front());
  EXPECT_TRUE(writePackArchive("twice.pfs", twice, pf2, error));
  EXPECT_THAT(error, ::testing::HasSubstr("twice"));

  std::vector<CPackInput> gone = {{"gone", "no/such/file"}};
  EXPECT_TRUE(writePackArchive("gone.pfs", gone, pf2, error));
  EXPECT_FALSE(folder_.exists("gone.pfs"));
}

// The answer is the highest number plus one and not the first gap: with only 005 present it is 6.
// After 999 no three-digit number is left, which gives -1.
TEST_F(PackWriterTest, NextPatchNumberFollowsTheHighest) {
  EXPECT_EQ(nextPatchNumber("root.pfs"), 0);
  folder_.write("root.pfs.005", "");
  EXPECT_EQ(nextPatchNumber("root.pfs"), 6);
  folder_.write("root.pfs.999", "");
  EXPECT_EQ(nextPatchNumber("root.pfs"), -1);
}

}  // namespace
