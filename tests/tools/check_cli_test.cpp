/*
 * Runs the checker's command line entry point inside the test process on small games, and compares
 * its status, its report and its error text with the full text expected. A game is either a
 * checked-in fixture or one written, copied or packed into a temporary folder first, because a run
 * examines what is on disk when it starts. Many scripts mix commands that must be reported with
 * ones that must pass in silence, so an exact match of the report catches both a missed fault and
 * a false alarm. Lines in a report are numbered from 1 within their script.
 */
#include "check/check_cli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pack/pack_writer.h"
#include "render/png_writer.h"
#include "support/temp_folder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Googletest builds a new fixture object for each test, so the folder and the captured texts are
// not shared between tests.
class CheckCliTest : public ::testing::Test {
 protected:
  // Each call replaces both captured texts, so a test has to check one run before it starts the
  // next.
  int run(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCheckTool(arguments, out, err);
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  // Packs every file of `source` into the archive `archive`.
  static void pack(const std::filesystem::path& source, const std::filesystem::path& archive) {
    std::vector<CPackInput> inputs;
    std::string error;
    // Both pack functions return true on failure. A failed ASSERT leaves only this helper, not the
    // test that called it.
    ASSERT_FALSE(collectPackInputs(source, {}, inputs, error)) << error;
    ASSERT_FALSE(writePackArchive(archive, inputs, CPackOptions(), error)) << error;
  }

  static std::filesystem::path fixture(const std::string& name) {
    // The source path is compiled in, so fixtures are found whatever the working directory is.
    return std::filesystem::path(VELMORA_SOURCE_DIR) / "games" / "fixtures" / name;
  }

  TempFolder folder_;
  std::string out_;
  std::string err_;
};

TEST_F(CheckCliTest, ReportsParserErrorsAndMissingTargetsOfAShiftJisGame) {
  const std::filesystem::path game = folder_.path() / "game";
  std::filesystem::copy(fixture("check_sjis"), game, std::filesystem::copy_options::recursive);
  // The archive goes into the copy, which leaves the source tree unwritten. Its packed.iet appears
  // in the report beside the loose main.iet.
  pack(fixture("check_sjis_pack"), game / "root.pfs");
  const std::filesystem::path before = std::filesystem::current_path();

  EXPECT_EQ(run({game.string()}), kCheckToolFound) << err_;
  // The game is in Shift_JIS but the report is expected in UTF-8. In Shift_JIS ソ is the bytes 83
  // 5C, and 5C alone is a backslash, so the label survives only if the two bytes are kept
  // together.
  EXPECT_EQ(out_,
            "main.iet(3): [r] 未知のタグ、または未定義のマクロです。\n"
            "main.iet(6): [bg] 未知のタグ、または未定義のマクロです。\n"
            "main.iet(8): [jump file=\"main.iet\" label=\"nowhere\"] 指定された場所は見つかりません。\n"
            "main.iet(9): [call file=\"missing\" label=\"\"] 指定された場所は見つかりません。\n"
            "main.iet(12): else に対応する if が見つかりません。\n"
            "main.iet(15): スクリプト内にラインタグを見つけましたが、タグ設定ファイルに該当のタグの設定が見つからないか、"
            "不足しているため、無視されます。\n"
            "packed.iet(2): [jump file=\"main.iet\" label=\"ソ\"] 指定された場所は見つかりません。\n"
            "packed.iet(3): /loop に対応する loop が見つかりません。\n");
  EXPECT_THAT(err_, IsEmpty());
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(CheckCliTest, CleanUtf8GameWithFolderArchiveAndMainArchiveOption) {
  folder_.write("game/system.ini", "[WINDOWS]\nCHARSET=UTF-8\n");
  // Four backslashes here are two in the script, which the script's own escaping reduces to one:
  // the file asked for is scenes\a.iet. The mixed case of Main.IET has to match file=main in
  // a.iet.
  folder_.write("game/Main.IET", "*start\nはじめ[jump file=\"scenes\\\\a.iet\" label=\"x\"]\n[call file=sub]\n");
  // Targets starting with $ are known only when the game runs, so neither jump may be reported,
  // not even the one whose label is the literal "missing".
  folder_.write("game/sub.iet", "[jump label=$f.next][jump file=$f.file label=missing][return]\n");
  folder_.write("scenes/a.iet", "*x\n[jump file=main label=start]\n[call file=\"data\\\\b\" label=\"y\"]\n");
  folder_.write("data/data/b.iet", "*y\n[return]\n");
  // Paths in an archive are relative to the packed folder: scenes.pfs holds a.iet, reached as
  // scenes\a.iet through the archive's name. The sources lie beside game, not in it, so the
  // scripts can be found only through the archives.
  pack(folder_.path() / "scenes", folder_.path() / "game" / "scenes.pfs");
  pack(folder_.path() / "data", folder_.path() / "game" / "data.pfs");

  // data.pfs as the main archive holds data\b.iet.
  EXPECT_EQ(run({"--pack", "data.pfs", (folder_.path() / "game").string()}), kCheckToolClean) << out_ << err_;
  EXPECT_THAT(out_, IsEmpty());
  EXPECT_THAT(err_, IsEmpty());

  // As a per-folder archive it would hold data\data\b.iet instead.
  EXPECT_EQ(run({(folder_.path() / "game").string()}), kCheckToolFound);
  EXPECT_EQ(out_, "scenes\\a.iet(3): [call file=\"data\\b\" label=\"y\"] 指定された場所は見つかりません。\n");
}

TEST_F(CheckCliTest, ImagesAndMasksThatDoNotLoadAreReported) {
  folder_.write("game/system.ini", "[WINDOWS]\nCHARSET=UTF-8\n");
  const std::vector<uint32_t> pixels(4, 0xFF102030u);
  std::filesystem::create_directories(folder_.path() / "game" / "Images");
  ASSERT_FALSE(writePng((folder_.path() / "game" / "Images" / "bg.png").string(), pixels.data(), 2, 2, 8, false));
  // Only the eight signature bytes of a PNG: the name is found, but there is no image to decode.
  folder_.write("game/broken.png", "\x89PNG\r\n\x1a\n");
  folder_.write("game/main.iet",
                "[lyc id=a file=\"images\\\\BG\"]\n"                       // found: any case, ".png" added
                "[lyc id=b file=missing.png]\n"                       // 2
                "[lyc id=c file=missing.png width=2 height=2 color=FF0000]\n"  // falls back on the colour
                "[lyc id=d file=broken.png]\n"                        // 4: found but not an image
                "[lyc id=e file=$f.name][lyc id=f file=\"images\\\\bg\" mask=$f.mask]\n"
                "[lyc id=g file=\"images\\\\bg\" mask=\"images\\\\bg\"]\n"      // 6: a colour picture is no mask
                "[lyc id=h color=FF0000 width=1 height=1 mask=none]\n"  // 7
                "[lyc id=i]\n");                                    // 8
  EXPECT_EQ(run({(folder_.path() / "game").string()}), kCheckToolFound) << err_;
  const std::string notFound = "] 指定されたファイルは見つからないか、非対応形式です。\n";
  EXPECT_EQ(out_, "main.iet(2): [lyc file=\"missing.png\"" + notFound +
                      "main.iet(4): [lyc file=\"broken.png\"" + notFound +
                      "main.iet(6): [lyc mask=\"images\\bg\"" + notFound +
                      "main.iet(7): [lyc mask=\"none\"" + notFound +
                      "main.iet(8): [lyc file=\"\"" + notFound);
  EXPECT_THAT(err_, IsEmpty());
}

TEST_F(CheckCliTest, SoundsThatDoNotPlayAreReported) {
  EXPECT_EQ(run({fixture("sound").string()}), kCheckToolClean) << out_ << err_;
  EXPECT_THAT(out_, IsEmpty());

  folder_.write("game/system.ini", "[WINDOWS]\nCHARSET=UTF-8\n");
  const std::filesystem::path sounds = fixture("sound");
  std::filesystem::copy_file(sounds / "door.wav", folder_.path() / "game" / "door.wav");
  std::filesystem::copy_file(sounds / "intro_a.wav", folder_.path() / "game" / "theme_a.wav");
  folder_.write("game/broken.ogg", "OggS but nothing else");
  folder_.write("game/main.iet",
                "[seplay id=a file=door][voice file=\"DOOR.WAV\"]\n"   // found: ".wav" added, any case
                "[splay file=missing]\n"                                   // 2
                "[sxfade file=broken.ogg time=100]\n"                      // 3: found but no sound
                "[seplay file=$f.name][sestop id=a]\n"
                "[sfadein file=theme_a]\n");                               // 5: no theme_b
  EXPECT_EQ(run({(folder_.path() / "game").string()}), kCheckToolFound) << err_;
  const std::string notFound = "] 指定されたファイルは見つからないか、非対応形式です。\n";
  EXPECT_EQ(out_, "main.iet(2): [splay file=\"missing\"" + notFound +
                      "main.iet(3): [sxfade file=\"broken.ogg\"" + notFound +
                      "main.iet(5): [sfadein file=\"theme_a\"] ループ部分（_b）のファイルが見つからないか、形式が異なります。一度だけ再生します。\n");
}

TEST_F(CheckCliTest, MoviesAndAnimationsThatDoNotPlayAreReported) {
  EXPECT_EQ(run({fixture("movie").string()}), kCheckToolClean) << out_ << err_;
  EXPECT_THAT(out_, IsEmpty());

  folder_.write("game/system.ini", "[WINDOWS]\nCHARSET=UTF-8\n");
  for (const char* name : {"tall.mkv", "audio.mkv", "count.mja"})
    std::filesystem::copy_file(fixture("movie") / name, folder_.path() / "game" / name);
  folder_.write("game/main.iet",
                "[video file=tall.mkv][video id=1 file=count]\n"  // found: ".mja" added
                "[video file=missing.mkv]\n"                     // 2
                "[video file=audio.mkv skip=1]\n"                // 3: no picture
                "[video id=2 file=tall.mkv]\n"                   // 4: no animation
                "[video file=$f.movie]\n");
  EXPECT_EQ(run({(folder_.path() / "game").string()}), kCheckToolFound) << err_;
  // A file that is absent and one that cannot be played get different messages, and the missing
  // picture stream adds its reason in brackets.
  EXPECT_EQ(out_,
            "main.iet(2): [video file=\"missing.mkv\"] 指定されたファイルは見つかりません。\n"
            "main.iet(3): [video file=\"audio.mkv\"] 指定されたファイルは非対応形式です。 (the file has no picture stream)\n"
            "main.iet(4): [video file=\"tall.mkv\"] 指定されたファイルは非対応形式です。\n");
}

TEST_F(CheckCliTest, CommandsThatAreNeitherTheEnginesNorMacrosAreReported) {
  folder_.write("game/system.ini", "[WINDOWS]\nCHARSET=UTF-8\n");
  // No command in main.iet names this file, yet its labels count as macros. more.iet counts only
  // because macroadd names it.
  folder_.write("game/macro.iet", "*greet\n[return]\n");
  folder_.write("game/more.iet", "*wave\n[return]\n");
  folder_.write("game/main.iet",
                "*start\n"
                "はじめ[@]\n"                                   // text and @ are the engine's
                "[greet name=a]\n"                             // a label of macro.iet
                "[macroadd file=more][wave]\n"                 // a label of a file macroadd adds
                "[if estimate=1][lyc id=a color=FF0000 width=1 height=1][/if]\n"
                "[wavee]\n"                                    // 6: a typing error
                "[more]\n"                                     // 7: a file is no macro
                "[start]\n");                                  // 8: a label outside the macro files
  EXPECT_EQ(run({(folder_.path() / "game").string()}), kCheckToolFound) << err_;
  const std::string unknown = "] 未知のタグ、または未定義のマクロです。\n";
  EXPECT_EQ(out_, "main.iet(6): [wavee" + unknown + "main.iet(7): [more" + unknown + "main.iet(8): [start" + unknown);
  EXPECT_THAT(err_, IsEmpty());
}

TEST_F(CheckCliTest, ParametersACommandDoesNotTakeOrLacksAreReported) {
  folder_.write("game/system.ini", "[WINDOWS]\nCHARSET=UTF-8\n");
  folder_.write("game/main.iet",
                "[lyc id=bg color=FF0000 width=1 height=1]\n"  // as declared
                "[lyc idd=bg color=FF0000 width=1 height=1]\n"  // 2: misspelt
                "[setonclick id=bg label=x extra=1]\n"          // a stored handler passes any on
                "[lyprop id=bg left=$f.x]\n"                    // a computed value is the game's
                "[mouse left=3]\n"                              // 5: top is required
                "*x\n[stop]\n");
  EXPECT_EQ(run({(folder_.path() / "game").string()}), kCheckToolFound) << err_;
  EXPECT_EQ(out_,
            "main.iet(2): [lyc idd=\"bg\"] このパラメータはこのタグにはありません。\n"
            "main.iet(5): [mouse] 必須のパラメータがありません: top\n");
  EXPECT_THAT(err_, IsEmpty());
}

TEST_F(CheckCliTest, UnreadableArchivesAreReported) {
  folder_.write("game/main.iet", "[p]\n");
  folder_.write("game/bg.pfs", "not an archive");
  // The engine's executable, its last choice of main archive, is not one.
  folder_.write("game/velmora", "\x7F" "ELF");
  EXPECT_EQ(run({(folder_.path() / "game").string()}), kCheckToolFound);
  EXPECT_EQ(out_, "main.iet(1): [p] 未知のタグ、または未定義のマクロです。\n");
  // Only bg.pfs is named, so the executable is passed over in silence. The script is still checked
  // although an archive could not be read.
  EXPECT_EQ(err_, "velmora-check: bg.pfs: not a readable pack archive\n");
}

TEST_F(CheckCliTest, UsageHelpAndVersion) {
  // An unknown option, two folders, --pack without a value, --pack with an empty one, and a folder
  // that does not exist.
  const std::vector<std::vector<std::string>> usage = {
      {"--bogus"}, {"a", "b"}, {"--pack"}, {"--pack="}, {(folder_.path() / "absent").string()},
  };
  for (const auto& arguments : usage) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    EXPECT_EQ(run(arguments), kCheckToolUsage);
    EXPECT_THAT(out_, IsEmpty());
    EXPECT_EQ(err_.rfind("velmora-check: ", 0), 0u);
    // The first line break is the last character, so the error is exactly one line. Empty text
    // would also pass here, as both sides wrap to the same largest value; the prefix check above
    // rules that out.
    EXPECT_EQ(err_.find('\n'), err_.size() - 1);
  }
  EXPECT_EQ(run({"--help"}), kCheckToolClean);
  EXPECT_THAT(out_, HasSubstr("Usage: velmora-check"));
  // Help is given even after a folder argument, and x does not have to exist.
  EXPECT_EQ(run({"x", "-h"}), kCheckToolClean);
  EXPECT_THAT(out_, HasSubstr("Usage: velmora-check"));
  EXPECT_EQ(run({"--version"}), kCheckToolClean);
  EXPECT_THAT(out_, HasSubstr("velmora-check (Velmora) "));
}

}  // namespace
