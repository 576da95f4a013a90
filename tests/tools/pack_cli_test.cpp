/*
 * Runs the pack tool's create, patch, list, extract and bundle commands inside the test process
 * and checks status, output and resulting files. A test writes its input through the scratch
 * folder, calls run, then looks at out_ and err_, often listing or extracting what an earlier call
 * created. The index key and the pack caches belong to the process and not to a call, so run drops
 * the caches first and TearDown puts the key back. One test goes further and starts a bundled
 * engine as a program of its own.
 */
#include "pack/pack_cli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "storage/archive_bytes.h"
#include "support/run_velmora.h"
#include "storage/scratch_folder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

class PackCliTest : public ::testing::Test {
 protected:
  // A run with --key leaves that key set for the whole process, so without this a later test would
  // read archives with the wrong key.
  void TearDown() override { setPackIndexKey(defaultPackIndexKey()); }

  // Each call replaces out_ and err_, so a check always concerns the latest run and must come
  // before the next one.
  int run(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    // Tests add patches and rewrite archives under the same name between calls, so an index
    // remembered from an earlier call could be out of date.
    clearPackCaches();
    const int status = runPackTool(arguments, out, err);
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  // The same relative names serve folder_.write and the tool's arguments, which works because the
  // scratch folder is the current directory during a test.
  CScratchFolder folder_;
  std::string out_;
  std::string err_;
};

TEST_F(PackCliTest, UsageErrorsAreOneLineWithStatusTwo) {
  // Each entry breaks one rule, such as a missing or surplus operand, an option of another
  // command, a value for a plain switch, or a number beyond the three digits of a patch suffix.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"create", "only-one"},
      {"create", "a", "b", "c"},
      {"create", "--version", "pf4", "a", "b"},
      {"create", "--version"},
      {"create", "--key", "1234", "a", "b"},
      {"create", "--number", "1", "a", "b"},
      {"patch", "--number", "1000", "a", "b"},
      {"list", "--version", "pf1", "a"},
      {"list", "--no-patches=yes", "a"},
      {"extract", "--bogus", "a", "b"},
      {"create", "--charset", "latin1", "a", "b"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    EXPECT_EQ(run(arguments), kPackToolUsage);
    EXPECT_THAT(out_, IsEmpty());
    // This has to stop the case: on an empty string find gives npos and size() - 1 wraps round to
    // the same value, so the one-line check below would pass.
    ASSERT_FALSE(err_.empty());
    EXPECT_EQ(err_.rfind("velmora-pack: ", 0), 0u);
    // The first newline must be the last character, which proves both that the message is one line
    // and that the line is ended.
    EXPECT_EQ(err_.find('\n'), err_.size() - 1);
  }
}

TEST_F(PackCliTest, HelpAndVersion) {
  EXPECT_EQ(run({"--help"}), kPackToolDone);
  EXPECT_THAT(out_, HasSubstr("Usage: velmora-pack"));
  EXPECT_THAT(err_, IsEmpty());
  // The missing operands of extract do not matter here, as --help is answered before they would be
  // complained about.
  EXPECT_EQ(run({"extract", "--help"}), kPackToolDone);
  EXPECT_THAT(out_, HasSubstr("Usage: velmora-pack"));
  EXPECT_EQ(run({"--version"}), kPackToolDone);
  EXPECT_THAT(out_, HasSubstr("velmora-pack (Velmora) "));
}

TEST_F(PackCliTest, CreatePatchListExtract) {
  folder_.write("game/bg/sky.png", "sky");
  folder_.write("game/main.iet", "main");
  folder_.write("fix/main.iet", "fixed");
  EXPECT_EQ(run({"create", "--version=pf1", "root.pfs", "game"}), kPackToolDone) << err_;
  // No patch exists yet, so the number defaults to 000. The tool prints the name it chose, which
  // is the only way a caller learns it.
  EXPECT_EQ(run({"patch", "root.pfs", "fix"}), kPackToolDone) << err_;
  EXPECT_EQ(out_, "root.pfs.000\n");
  // An explicit number may leave a gap, and a patch may have another format version than the pf1
  // archive it belongs to.
  EXPECT_EQ(run({"patch", "--number", "7", "--version", "pf0", "root.pfs", "fix"}), kPackToolDone) << err_;
  EXPECT_EQ(out_, "root.pfs.007\n");

  // Both patches hold the same main.iet, so the size 5 of "fixed" does not tell them apart; the
  // archive column does, and shows that .007 wins over .000. With --no-patches the 4 bytes of
  // "main" come back from root.pfs.
  EXPECT_EQ(run({"list", "root.pfs"}), kPackToolDone) << err_;
  EXPECT_EQ(out_, "bg\\sky.png\t3\troot.pfs\nmain.iet\t5\troot.pfs.007\n");
  EXPECT_EQ(run({"list", "--no-patches", "root.pfs"}), kPackToolDone) << err_;
  EXPECT_EQ(out_, "bg\\sky.png\t3\troot.pfs\nmain.iet\t4\troot.pfs\n");

  EXPECT_EQ(run({"extract", "root.pfs", "out"}), kPackToolDone) << err_;
  EXPECT_EQ(folder_.read("out/bg/sky.png"), "sky");
  EXPECT_EQ(folder_.read("out/main.iet"), "fixed");
}

// Names on disk are UTF-8; a Shift_JIS game names its files in Shift_JIS.
TEST_F(PackCliTest, CharsetConvertsNamesBetweenDiskAndGame) {
  folder_.write("game/画像/ソ.png", "so");  // ソ ends in the byte of '\\'
  folder_.write("game/a.txt", "a");
  EXPECT_EQ(run({"create", "--charset", "Shift_JIS", "root.pfs", "game"}), kPackToolDone) << err_;
  // Without --charset the stored Shift_JIS bytes are taken as UTF-8. Of 89 E6 91 9C for the
  // folder, 89 is printed as an escape, while E6 91 9C happens to form a valid UTF-8 character and
  // passes unchanged.
  EXPECT_EQ(run({"list", "root.pfs"}), kPackToolDone) << err_;
  // Bytes that are not UTF-8 are shown escaped.
  EXPECT_EQ(out_, "a.txt\t1\troot.pfs\n\\x89\xE6\x91\x9C\\\\x83\\.png\t2\troot.pfs\n");
  EXPECT_EQ(run({"list", "--charset", "sjis", "root.pfs"}), kPackToolDone) << err_;
  EXPECT_EQ(out_, "a.txt\t1\troot.pfs\n画像\\ソ.png\t2\troot.pfs\n");
  // The three spellings Shift_JIS, sjis and cp932 have to select the same conversion. The name
  // must come back whole, not split into a folder at the second byte of ソ.
  EXPECT_EQ(run({"extract", "--charset=cp932", "root.pfs", "out"}), kPackToolDone) << err_;
  EXPECT_EQ(folder_.read("out/画像/ソ.png"), "so");
  // UTF-8 keeps the names as they are.
  EXPECT_EQ(run({"create", "--charset", "utf-8", "utf.pfs", "game"}), kPackToolDone) << err_;
  EXPECT_EQ(run({"list", "utf.pfs"}), kPackToolDone) << err_;
  EXPECT_EQ(out_, "a.txt\t1\tutf.pfs\n画像\\ソ.png\t2\tutf.pfs\n");

  folder_.write("emoji/😀.txt", "x");
  // A name that cannot be converted fails the whole command, and no archive may be left behind.
  EXPECT_EQ(run({"create", "--charset", "sjis", "emoji.pfs", "emoji"}), kPackToolFailed);
  EXPECT_THAT(err_, HasSubstr("'😀.txt': a character of the name has no place in the game's encoding"));
  EXPECT_FALSE(folder_.exists("emoji.pfs"));
}

TEST_F(PackCliTest, BundleAppendsTheArchiveToAProgram) {
  // The literal is split because E is a hex digit: written in one piece, the escape would swallow
  // it. The stub is 4 + 97 = 101 bytes, the length compared below.
  folder_.write("program", std::string("\x7F" "ELF") + std::string(97, 'p'));
  // The stub is made executable so that the check on mygame can show that the permission is
  // carried over to the bundle.
  std::filesystem::permissions("program", std::filesystem::perms::owner_all);
  folder_.write("game/bg/sky.png", "sky");
  folder_.write("game/main.iet", "main");
  // Each round overwrites mygame but extracts to a folder of its own, so a file left by an earlier
  // version cannot satisfy the last check.
  for (const char* version : {"pf0", "pf2", "pf3"}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(run({"bundle", "--version", version, "program", "game", "mygame"}), kPackToolDone) << err_;
    EXPECT_EQ(folder_.read("mygame").substr(0, 101), folder_.read("program"));
    EXPECT_NE(std::filesystem::status("mygame").permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);
    EXPECT_EQ(run({"list", "--no-patches", "mygame"}), kPackToolDone) << err_;
    EXPECT_EQ(out_, "bg\\sky.png\t3\tmygame\nmain.iet\t4\tmygame\n");
    EXPECT_EQ(run({"extract", "--no-patches", "mygame", std::string("out-") + version}), kPackToolDone) << err_;
    EXPECT_EQ(folder_.read(std::string("out-") + version + "/main.iet"), "main");
  }
  EXPECT_EQ(run({"bundle", "missing", "game", "other"}), kPackToolFailed);
  EXPECT_THAT(err_, HasSubstr("'missing'"));
  EXPECT_FALSE(folder_.exists("other"));
}

// A copy of the engine carrying its game runs it from any folder.
TEST_F(PackCliTest, BundledEngineRunsTheGameItCarries) {
  folder_.write("game/system.ini", "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n");
  folder_.write("game/main.iet", "[var name=f.x data=bundled]\n[exit]\n");
  // The folder handed to the engine holds no script, so the logged line can only come from the
  // archive inside the executable.
  folder_.write("elsewhere/readme.txt", "nothing of the game here");
  ASSERT_EQ(run({"bundle", std::string(VELMORA_BINARY_DIR) + "/bin/velmora", "game", "mygame"}), kPackToolDone)
      << err_;
  const VelmoraRun game =
      runProgram((folder_.path() / "mygame").string(), "--headless --fixed-step --frames 10 " +
                                                           (folder_.path() / "elsewhere").string());
  EXPECT_EQ(game.status, 0) << game.err;
  EXPECT_TRUE(game.logged("main.iet(1): var data=\"bundled\" name=\"f.x\"")) << game.err;
}

TEST_F(PackCliTest, KeyOptionReachesWriterAndReader) {
  folder_.write("game/a.txt", "a");
  const std::string key = "00112233445566778899aabbccddeeff00112233";
  EXPECT_EQ(run({"create", "--key", key, "root.pfs", "game"}), kPackToolDone) << err_;
  // create has left its key set in the process. Without this reset the next list would succeed and
  // prove nothing about a missing --key.
  setPackIndexKey(defaultPackIndexKey());
  EXPECT_EQ(run({"list", "root.pfs"}), kPackToolFailed);
  EXPECT_EQ(out_, "");
  EXPECT_THAT(err_, HasSubstr("not a pack archive"));
  EXPECT_EQ(run({"list", "--key", key, "root.pfs"}), kPackToolDone) << err_;
  EXPECT_EQ(out_, "a.txt\t1\troot.pfs\n");
}

TEST_F(PackCliTest, FailuresAreReportedWithStatusOne) {
  EXPECT_EQ(run({"list", "missing.pfs"}), kPackToolFailed);
  EXPECT_THAT(err_, HasSubstr("missing.pfs"));
  folder_.write("junk.pfs", "not an archive");
  EXPECT_EQ(run({"list", "junk.pfs"}), kPackToolFailed);
  EXPECT_THAT(err_, HasSubstr("not a pack archive"));
  EXPECT_EQ(run({"create", "out.pfs", "no-folder"}), kPackToolFailed);
  EXPECT_THAT(err_, HasSubstr("no-folder"));
}

TEST_F(PackCliTest, ExtractNeverWritesOutsideTheFolder) {
  // Seen from out/inner, the first name would land at out/escaped.txt, and the third, which mixes
  // both separators, goes into a and up twice to out/b.txt. The harmless entry must still be
  // extracted although the command as a whole fails.
  folder_.write("evil.pfs", archive_bytes::archive(1, {{"..\\escaped.txt", "x"},
                                                       {"\\rooted.txt", "x"},
                                                       {"a/..\\..\\b.txt", "x"},
                                                       {"fine\\ok.txt", "ok"}}));
  EXPECT_EQ(run({"extract", "evil.pfs", "out/inner"}), kPackToolFailed);
  EXPECT_EQ(folder_.read("out/inner/fine/ok.txt"), "ok");
  EXPECT_FALSE(folder_.exists("out/escaped.txt"));
  EXPECT_FALSE(folder_.exists("escaped.txt"));
  EXPECT_FALSE(folder_.exists("out/b.txt"));
  EXPECT_THAT(err_, HasSubstr("..\\escaped.txt"));
}

TEST_F(PackCliTest, ExtractReportsEntriesCutShort) {
  std::string bytes = archive_bytes::archive(2, {{"cut.bin", "0123456789"}});
  // The entry's data ends the archive, so dropping 4 bytes leaves 10 - 4 = 6. Those six are still
  // written out, and the loss is reported with status 1.
  bytes.resize(bytes.size() - 4);
  folder_.write("cut.pfs", bytes);
  EXPECT_EQ(run({"extract", "cut.pfs", "out"}), kPackToolFailed);
  EXPECT_EQ(folder_.read("out/cut.bin"), "012345");
  EXPECT_THAT(err_, HasSubstr("6 of its 10 bytes"));
}

}  // namespace
