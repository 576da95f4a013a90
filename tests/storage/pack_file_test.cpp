/*
 * Checks how names are found and read across loose files, the main archive, its numbered patches
 * and archives named after folders. Tests write archives in the four format versions into a
 * scratch folder, then open names through CVelmoraPackFile, whose open answers true on failure.
 * Indexes and missing names are cached beyond the life of a file object, so tests that rewrite an
 * archive clear the caches before they read again. The last tests feed damaged archives and check
 * that the entries stay inside the file.
 */
#include "storage/pack_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/archive_bytes.h"
#include "storage/pack_file_factory.h"
#include "storage/pack_index.h"
#include "storage/pack_key.h"
#include "storage/scratch_folder.h"

namespace {

using archive_bytes::CEntry;
using archive_bytes::CRecord;
using archive_bytes::word;

class PackFileTest : public ::testing::Test {
 protected:
  // The bytes of `name` as the engine finds it; "<missing>" when it does not.
  static std::string contents(const std::string& name) {
    // A new object per call holds no state of its own, so what persists between calls comes from
    // the shared caches.
    CVelmoraPackFile file;
    if (file.open(name)) return "<missing>";
    // Asks for 16 bytes more than the stated size, so a read that ran past the entry would show as
    // extra text.
    std::string bytes(static_cast<std::size_t>(file.getSize()) + 16, '\0');
    bytes.resize(file.read(bytes.data(), bytes.size()));
    return bytes;
  }

  CScratchFolder folder_;
};

TEST_F(PackFileTest, EveryVersionServesItsEntries) {
  for (int version = 0; version < 4; ++version) {
    SCOPED_TRACE("pf" + std::to_string(version));
    // The loop rewrites root.pfs under the same name, and without this the index of the previous
    // version would still be used.
    clearPackCaches();
    folder_.write("root.pfs", archive_bytes::archive(version, {{"bg\\sky.png", "SKY"}, {"a.txt", ""}, {"b", "bee"}}));
    CVelmoraPackFile file;
    ASSERT_FALSE(file.open("bg/sky.png"));
    // The slash in the request is turned into a backslash, the separator used by the entry names.
    EXPECT_EQ(file.getName(), "bg\\sky.png");
    EXPECT_EQ(file.archiveName(), "root.pfs");
    EXPECT_EQ(file.getSize(), 3);
    EXPECT_EQ(file.tell(), 0);
    char bytes[8];
    EXPECT_EQ(file.read(bytes, sizeof bytes), 3u);
    EXPECT_EQ(std::string(bytes, 3), "SKY");
    // An empty entry is found and reads as nothing, which differs from "<missing>".
    EXPECT_EQ(contents("a.txt"), "");
    EXPECT_EQ(contents("b"), "bee");
  }
}

TEST_F(PackFileTest, Pf3IndexFollowsTheKeySetting) {
  TPackIndexKey other = defaultPackIndexKey();
  // Changing one byte of the key is enough to make the index unreadable under the default key.
  other[3] ^= 0x55;
  folder_.write("root.pfs", archive_bytes::archive(3, {{"a.txt", "A"}}, 0, other));
  EXPECT_EQ(contents("a.txt"), "<missing>");
  // Discards what the failed lookup left, so the archive is judged afresh under the new key.
  clearPackCaches();
  setPackIndexKey(other);
  EXPECT_EQ(contents("a.txt"), "A");
  // The key setting is global, so it is put back for the tests that follow.
  setPackIndexKey(defaultPackIndexKey());
}

TEST_F(PackFileTest, LooseFileShadowsPackedOne) {
  folder_.write("root.pfs", archive_bytes::archive(2, {{"bg\\sky.png", "PACKED"}}));
  folder_.write("bg/sky.png", "LOOSE");
  CVelmoraPackFile file;
  // Loose files are found in any letter case.
  ASSERT_FALSE(file.open("BG/Sky.PNG"));
  // An empty archive name marks a loose file.
  EXPECT_EQ(file.archiveName(), "");
  EXPECT_EQ(file.getName(), "BG\\Sky.PNG");
  EXPECT_EQ(file.getSize(), 5);
  EXPECT_EQ(contents("bg\\sky.png"), "LOOSE");
}

// Unlike loose files, packed entries must be asked for in their exact letter case.
TEST_F(PackFileTest, EntryNamesAreCaseSensitive) {
  folder_.write("root.pfs", archive_bytes::archive(1, {{"BG\\Sky.png", "x"}}));
  EXPECT_EQ(contents("BG\\Sky.png"), "x");
  EXPECT_EQ(contents("bg\\sky.png"), "<missing>");
}

TEST_F(PackFileTest, ArchiveAppendedToAnExecutable) {
  // The start is read from byte 28, or from the last four bytes when that
  // holds 0.
  for (const bool startAt28 : {false, true}) {
    SCOPED_TRACE(startAt28 ? "start at byte 28" : "start in the last four bytes");
    clearPackCaches();
    std::string executable = "MZ" + std::string(98, '\0');
    const auto start = static_cast<std::uint32_t>(executable.size());
    if (startAt28) executable.replace(28, 4, word(start));
    for (int version = 0; version < 4; ++version) {
      SCOPED_TRACE(version);
      clearPackCaches();
      // The builder receives the same start that the executable records.
      std::string bytes = executable + archive_bytes::archive(version, {{"main.iet", "script"}}, start);
      // The start must follow the archive, since it is read from the last four bytes of the whole
      // file.
      if (!startAt28) bytes += word(start);
      folder_.write("game.exe", bytes);
      // Makes the executable the main archive in place of root.pfs.
      setPackPath("game.exe");
      EXPECT_EQ(contents("main.iet"), "script");
    }
  }
}

TEST_F(PackFileTest, HigherPatchesWin) {
  folder_.write("root.pfs", archive_bytes::archive(2, {{"a.txt", "base"}, {"b.txt", "base"}, {"c.txt", "base"}}));
  // No patch 000: 001 and 002 are read all the same.
  folder_.write("root.pfs.001", archive_bytes::archive(0, {{"a.txt", "one"}, {"b.txt", "one"}}));
  folder_.write("root.pfs.002", archive_bytes::archive(3, {{"a.txt", "two"}, {"new.txt", "two"}}));
  // a.txt is in all three archives and comes from 002, b.txt is missing from 002 and comes from
  // 001, and c.txt is in the base alone.
  EXPECT_EQ(contents("a.txt"), "two");
  EXPECT_EQ(contents("b.txt"), "one");
  EXPECT_EQ(contents("c.txt"), "base");
  EXPECT_EQ(contents("new.txt"), "two");

  CVelmoraPackFile file;
  ASSERT_FALSE(file.open("b.txt"));
  EXPECT_EQ(file.archiveName(), "root.pfs.001");

  CPackFile::TEntryList list;
  // The list merges base and patches: one header per name, in name order, naming the archive that
  // won.
  ASSERT_FALSE(file.listEntries("root.pfs", list));
  std::vector<std::string> names;
  for (const auto& [name, header] : list) names.push_back(name + "@" + header.archiveName);
  EXPECT_THAT(names, ::testing::ElementsAre("a.txt@root.pfs.002", "b.txt@root.pfs.001", "c.txt@root.pfs",
                                            "new.txt@root.pfs.002"));
  EXPECT_TRUE(file.listEntries("none.pfs", list));
  // A failed listing also empties the list, so the entries of the earlier call do not linger.
  EXPECT_TRUE(list.empty());
}

TEST_F(PackFileTest, ReadsAndSeeksStayInsideTheEntry) {
  // The two entries lie in one archive with different letters, so a read that crossed the border
  // would bring in b's.
  const std::string first(50, 'a');
  const std::string second(40, 'b');
  folder_.write("root.pfs", archive_bytes::archive(1, {{"first", first}, {"second", second}}));
  CVelmoraPackFile file;
  ASSERT_FALSE(file.open("first"));
  char buffer[100];

  // 100 bytes asked 10 before the end give 10, though the archive goes on.
  ASSERT_EQ(file.seek(40, CFile::kFromStart), 0);
  EXPECT_EQ(file.read(buffer, 100), 10u);
  EXPECT_EQ(std::string(buffer, 10), std::string(10, 'a'));
  EXPECT_EQ(file.tell(), 50);
  // At the end of the entry a read gives 0 bytes.
  EXPECT_EQ(file.read(buffer, 100), 0u);

  // A relative seek that would leave the entry stays put and answers 0.
  ASSERT_EQ(file.seek(45, CFile::kFromStart), 0);
  EXPECT_EQ(file.seek(10, CFile::kFromCurrent), 0);
  EXPECT_EQ(file.tell(), 45);
  // 45 less 46 would be one byte before the entry, so the position stays at 45.
  EXPECT_EQ(file.seek(-46, CFile::kFromCurrent), 0);
  EXPECT_EQ(file.tell(), 45);
  // The end itself, position 50, is still allowed.
  EXPECT_EQ(file.seek(5, CFile::kFromCurrent), 0);
  EXPECT_EQ(file.tell(), 50);
  EXPECT_EQ(file.seek(-50, CFile::kFromCurrent), 0);
  EXPECT_EQ(file.tell(), 0);

  ASSERT_EQ(file.seek(-3, CFile::kFromEnd), 0);
  EXPECT_EQ(file.tell(), 47);
  EXPECT_EQ(file.read(buffer, 100), 3u);

  // Absolute seeks may leave the entry; then nothing is read.
  ASSERT_EQ(file.seek(60, CFile::kFromStart), 0);
  // Outside the entry there is no position to report, so tell answers -1 until a seek comes back
  // inside.
  EXPECT_EQ(file.tell(), -1);
  EXPECT_EQ(file.read(buffer, 100), 0u);
  // Starting from outside, a relative seek still answers 0, so its result does not prove that it
  // moved.
  EXPECT_EQ(file.seek(1, CFile::kFromCurrent), 0);
  ASSERT_EQ(file.seek(-1, CFile::kFromStart), 0);
  EXPECT_EQ(file.tell(), -1);
  EXPECT_EQ(file.read(buffer, 100), 0u);
  EXPECT_EQ(file.seek(0, 9), -1);

  EXPECT_EQ(file.close(), 0);
  // Closing forgets the entry too: size, archive name and reads answer as for a file never opened.
  EXPECT_EQ(file.getSize(), -1);
  EXPECT_EQ(file.archiveName(), "");
  EXPECT_EQ(file.read(buffer, 1), 0u);
}

TEST_F(PackFileTest, CloneKeepsTypeAndEntry) {
  folder_.write("root.pfs", archive_bytes::archive(0, {{"x", "0123456789"}, {"y", "YY"}}));
  CVelmoraPackFile file;
  ASSERT_FALSE(file.open("y"));
  auto copy = file.clone(true);
  auto fresh = file.clone(false);
  // The clone must have the derived class, even when made without the open state; a plain CFile
  // would not know the entry bounds.
  EXPECT_NE(dynamic_cast<CVelmoraPackFile*>(copy.get()), nullptr);
  EXPECT_NE(dynamic_cast<CVelmoraPackFile*>(fresh.get()), nullptr);
  EXPECT_FALSE(fresh->isOpen());
  EXPECT_EQ(copy->getName(), "y");
  EXPECT_EQ(copy->getSize(), 2);
  char bytes[4];
  // The copy keeps the limits of "y", so asking for 4 bytes gives 2.
  EXPECT_EQ(copy->read(bytes, 4), 2u);
  EXPECT_EQ(std::string(bytes, 2), "YY");

  CVelmoraPackFileFactory factory;
  auto made = factory.create();
  EXPECT_NE(dynamic_cast<CVelmoraPackFile*>(made.get()), nullptr);
  EXPECT_FALSE(made->isOpen());
}

// The folder part of a name selects the archive and the rest is the entry name: "chars\sub\b.png"
// is "sub\b.png" in chars.pfs. The archive may also carry the folder's name without an extension,
// as "music" does.
TEST_F(PackFileTest, FolderArchives) {
  folder_.write("root.pfs", archive_bytes::archive(2, {{"root.txt", "r"}}));
  folder_.write("chars.pfs", archive_bytes::archive(2, {{"a.png", "A"}, {"sub\\b.png", "B"}}));
  folder_.write("music", archive_bytes::archive(1, {{"theme.ogg", "M"}}));
  folder_.write("a/b.pfs", archive_bytes::archive(0, {{"c.png", "C"}}));
  // A folder named like an archive does not count as one.
  folder_.write("bg/loose.png", "L");
  folder_.write("bg.pfs", archive_bytes::archive(3, {{"sky.png", "S"}, {"night.png", "N"}}));

  EXPECT_EQ(contents("chars\\a.png"), "A");
  EXPECT_EQ(contents("chars\\sub\\b.png"), "B");
  EXPECT_EQ(contents("music\\theme.ogg"), "M");
  EXPECT_EQ(contents("a\\b\\c.png"), "C");
  // Both separators lead to the same archive.
  EXPECT_EQ(contents("a/b/c.png"), "C");
  // The real folder bg and the archive bg.pfs serve names side by side.
  EXPECT_EQ(contents("bg\\loose.png"), "L");
  EXPECT_EQ(contents("bg\\sky.png"), "S");
  EXPECT_EQ(contents("bg\\night.png"), "N");
  EXPECT_EQ(contents("chars\\c.png"), "<missing>");

  CVelmoraPackFile file;
  ASSERT_FALSE(file.open("a\\b\\c.png"));
  EXPECT_EQ(file.archiveName(), "a\\b.pfs");
  // The name stays the full one that was asked for, not the shorter entry name inside the archive.
  EXPECT_EQ(file.getName(), "a\\b\\c.png");
}

// The candidate without an extension exists but has no usable index, so the search must go on to
// ev.pfs. The second name checks that the first lookup left nothing behind that blocks it.
TEST_F(PackFileTest, UnusableFileNamedLikeTheFolderDoesNotHideItsArchive) {
  folder_.write("ev", "not an archive");
  folder_.write("ev.pfs", archive_bytes::archive(2, {{"1.png", "one"}, {"2.png", "two"}}));
  EXPECT_EQ(contents("ev\\1.png"), "one");
  EXPECT_EQ(contents("ev\\2.png"), "two");
}

TEST_F(PackFileTest, MissingNamesStayMissingUntilTheCachesAreCleared) {
  EXPECT_EQ(contents("chars\\a.png"), "<missing>");
  folder_.write("chars.pfs", archive_bytes::archive(2, {{"a.png", "A"}}));
  // The archive now exists, but the name was remembered as missing.
  EXPECT_EQ(contents("chars\\a.png"), "<missing>");
  // Names without a folder are never remembered as missing, and a main
  // archive that could not be opened is looked for again.
  EXPECT_EQ(contents("top.txt"), "<missing>");
  folder_.write("root.pfs", archive_bytes::archive(2, {{"top.txt", "T"}}));
  EXPECT_EQ(contents("top.txt"), "T");
  // A loose file is always looked for.
  folder_.write("chars/a.png", "loose");
  EXPECT_EQ(contents("chars\\a.png"), "loose");
  // Removes the loose file so that the next answer can come from the archive alone.
  std::filesystem::remove(folder_.path() / "chars/a.png");

  clearPackCaches();
  EXPECT_EQ(contents("chars\\a.png"), "A");
  EXPECT_EQ(contents("top.txt"), "T");
}

TEST_F(PackFileTest, IndexIsReadOnceUntilCleared) {
  folder_.write("root.pfs", archive_bytes::archive(2, {{"a.txt", "old"}}));
  EXPECT_EQ(contents("a.txt"), "old");
  // Same length, other bytes, other index: the cached entry still points to
  // the first data.
  folder_.write("root.pfs", archive_bytes::archive(2, {{"b.txt", "new"}}));
  // The cached index knows a.txt and not b.txt, although the file on disk has changed.
  EXPECT_EQ(contents("b.txt"), "<missing>");
  clearPackCaches();
  EXPECT_EQ(contents("b.txt"), "new");
  EXPECT_EQ(contents("a.txt"), "<missing>");
}

// A hostile archive as root.pfs: it must load or fail as stated (an index
// whose reads come up short is no index), every entry it yields must lie
// within the file, and a second load must give the same answer.
struct CHostileArchive {
  const char* what;
  std::string bytes;
  // Has the sense of the return value: true means that the index does not load.
  bool loadFails;
  std::vector<std::string> names;
};

TEST_F(PackFileTest, HostileArchivesAreHarmless) {
  const std::uint32_t huge = 0xFFFFFFFF;
  const std::string record = archive_bytes::pf0Index({{"x", 276, 4}}).substr(7);
  // Fills the 260-byte name field completely, so no terminating NUL is left and the reader must
  // stop at the field's width.
  const std::string noNul(260, 'N');
  // A pf0 table is read record by record and keeps what is whole: cut after 7 + 268 + 100 bytes,
  // it still lists "x" but not "y". The indexes of pf1 to pf3 are taken whole or not at all, so
  // size 9 with 8 bytes behind it fails.
  const std::vector<CHostileArchive> cases = {
      {"empty file", "", true, {}},
      {"unknown mark", "pf9" + word(0), true, {}},
      {"mark only", "pf0", true, {}},
      {"pf0 count larger than the records", archive_bytes::pf0Index({{"x", 276, 4}}, huge) + "DATA", false, {"x"}},
      {"pf0 record cut short", archive_bytes::pf0Index({{"x", 276, 4}, {"y", 0, 1}}).substr(0, 7 + 268 + 100), false,
       {"x"}},
      {"pf0 name without NUL", "pf0" + word(1) + noNul + word(0) + word(3), false, {noNul}},
      {"pf0 entry past the end", archive_bytes::pf0Index({{"far", 1000000, 50}, {"wide", 0, huge}}), false,
       {"far", "wide"}},
      {"pf0 offset that wraps", archive_bytes::pf0Index({{"wrap", 0xFFFFFFF0u, 0x100}}), false, {"wrap"}},
      {"pf1 index larger than the file", "pf1" + word(huge) + word(0), true, {}},
      {"pf1 index size just past the end", "pf1" + word(9) + word(0) + word(0), true, {}},
      {"pf1 map count larger than the index",
       archive_bytes::taggedIndex(1, archive_bytes::indexMap(1, {{"x", 0, 4}, {"y", 4, 4}}, huge),
                                  defaultPackIndexKey()),
       true, {}},
      {"pf2 header size beyond the index",
       "pf2" + word(16) + word(0) + word(1) + archive_bytes::text("x") + word(huge), true, {}},
      {"pf2 name count beyond the index", "pf2" + word(12) + word(0) + word(1) + word(huge), true, {}},
      {"pf2 tag table pointing anywhere",
       "pf2" + word(16) + word(1) + word(1) + word(0x7FFFFFFF) + word(0), false, {}},
      {"pf2 bytes after the map", "pf2" + word(12) + word(0) + word(0) + word(0), true, {}},
      {"pf2 record that ends before its size", "pf2" + word(30) + word(0) + word(1) + archive_bytes::text("x") +
                                                    word(13) + word(0) + archive_bytes::text("a") + word(0),
       true, {}},
      {"pf2 name holding a control byte",
       archive_bytes::taggedIndex(2, archive_bytes::indexMap(2, {{std::string("x\0y", 3), 0, 0}}), defaultPackIndexKey()),
       true, {}},
      {"pf3 garbage index", archive_bytes::taggedIndex(3, std::string(64, '\xEE'), TPackIndexKey{}), true, {}},
      {"MZ with the start past the end", "MZ" + std::string(26, '\0') + word(100000), true, {}},
      {"MZ too short to hold a start", "MZ" + std::string(10, '\0'), true, {}},
      {"MZ start in the last bytes past the end", "MZ" + std::string(40, '\0') + word(huge), true, {}},
  };
  for (const CHostileArchive& c : cases) {
    SCOPED_TRACE(c.what);
    clearPackCaches();
    folder_.write("root.pfs", c.bytes);
    CVelmoraPackFile file;
    EXPECT_EQ(file.loadMainIndex("root.pfs"), c.loadFails);
    // The second load may meet cached state from the first and must still give the same answer.
    EXPECT_EQ(file.loadMainIndex("root.pfs"), c.loadFails);
    CPackFile::TEntryList list;
    EXPECT_EQ(file.listEntries("root.pfs", list), c.loadFails);
    std::vector<std::string> names;
    for (const auto& [name, header] : list) names.push_back(name);
    EXPECT_EQ(names, c.names);
    for (const auto& [name, header] : list) {
      // The sum is made in 64 bits because 0xFFFFFFF0 + 0x100 wraps to 0xF0 in 32 bits and would
      // look as if it fitted.
      EXPECT_LE(std::uint64_t{header.offset} + header.size, c.bytes.size()) << name;
      ASSERT_FALSE(file.openEntry(name, header));
      std::string bytes(4096, '\0');
      std::size_t total = 0;
      for (std::size_t got; (got = file.read(bytes.data(), bytes.size())) > 0;) total += got;
      // The header already carries the size cut to the file, so reading until nothing is left must
      // give exactly that many bytes.
      EXPECT_EQ(total, header.size);
      EXPECT_EQ(file.getSize(), static_cast<long>(header.size));
      // The results are ignored; these calls only have to run on entries of size 0 or at the end
      // of the file.
      file.seek(-1, CFile::kFromEnd);
      file.seek(1, CFile::kFromCurrent);
      file.tell();
    }
  }
}

// The table promises five records and holds one. It must still count as a loaded main index, or
// the patch numbered 000 would not be merged onto it.
TEST_F(PackFileTest, ShortPf0TableStillMergesPatches) {
  folder_.write("root.pfs", archive_bytes::pf0Index({{"a.txt", 0, 0}}, 5));
  folder_.write("root.pfs.000", archive_bytes::archive(1, {{"b.txt", "patched"}}));
  EXPECT_EQ(contents("a.txt"), "");
  EXPECT_EQ(contents("b.txt"), "patched");
}

}  // namespace
