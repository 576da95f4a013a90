// velmora-font: files it builds are read back by the engine's reader with
// the glyphs FreeType draws; its listing, messages and exit statuses.

#include "font/font_cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "render/image_loaders.h"
#include "render/png_loader.h"
#include "storage/file_factory.h"
#include "support/temp_folder.h"
#include "text/freetype_font.h"
#include "text/rendered_font.h"

namespace {

const std::string kGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

struct Result {
  int status;
  std::string out, err;
};

// Calls the tool inside the test process with string streams in place of the console, so the
// status and both outputs can be checked separately.
Result run(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = runFontTool(arguments, out, err);
  return {status, out.str(), err.str()};
}

// CPng is the one loader added, so a rendered font opened with this set can decode no other image
// format.
std::shared_ptr<IImageLoader> pngLoaders() {
  auto loaders = std::make_shared<CImageLoaders>(std::make_shared<CFileFactory>());
  loaders->addLoader(std::make_shared<CPng>());
  return loaders;
}

// The coverage of a glyph placed in its cell, as a row-major image of
// advance x cell height.
std::vector<int> cellImage(const CGlyphBitmap& g) {
  std::vector<int> image(static_cast<std::size_t>(g.advance) * g.cellHeight, 0);
  // A glyph without a bitmap skips the loop and stays an all-zero cell, so a blank glyph still
  // compares by its size.
  for (int j = 0; g.bitmap && j < g.rows; ++j)
    for (int i = 0; i < g.width; ++i) {
      // Rows are pitch bytes apart, which may be more than width times bytesPerPixel, so the row
      // step cannot be worked out from the width.
      const std::uint8_t* p = g.bitmap + j * g.pitch + i * g.bytesPerPixel;
      // Four-byte pixels give their fourth byte, the alpha, and others their first. That lets the
      // coloured rft2 glyph be compared with plain coverage. With advance 12, top 3 and left 1,
      // the first pixel lands at 3 * 12 + 1 = 37.
      image[static_cast<std::size_t>(g.top + j) * g.advance + g.left + i] = g.bytesPerPixel == 4 ? p[3] : p[0];
    }
  return image;
}

TEST(FontTool, BuiltFilesReadBackAsFreeTypeDrawsThem) {
  if (!std::filesystem::exists(kGothic)) GTEST_SKIP() << "IPA fonts are not installed";
  TempFolder folder;
  struct Build {
    std::vector<std::string> options;
    int encoding;
    // The built font is asked for the first number under the build's encoding, the reference for
    // the second. They differ where the file is keyed by Shift_JIS: 0x82A0 there is 0x3042 in
    // Unicode.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> codes;  // file code, Unicode
  } builds[] = {
      {{"--version", "rft3", "--range", "20-7E", "--range", "3000-3042", "--range", "6F22"}, 2,
       {{'A', 'A'}, {0x3042, 0x3042}, {0x6F22, 0x6F22}}},
      {{"--version", "rft3", "--charset", "shift_jis", "--range", "41", "--range", "82A0", "--range", "8140"}, 0,
       {{'A', 'A'}, {0x82A0, 0x3042}}},
      {{"--version", "rft1", "--range", "41", "--range", "8ABF"}, 0, {{'A', 'A'}, {0x8ABF, 0x6F22}}},
      {{"--version", "rft0", "--range", "41"}, 0, {{'A', 'A'}}},
      {{"--version", "rft2", "--range", "41", "--color", "FF8000"}, 0, {{'A', 'A'}}},
  };
  CFreeTypeFont reference(std::make_shared<CFileFactory>());
  reference.setEncoding(2);
  // open and glyph return true on failure, hence the ASSERT_FALSE. The size 24 must equal the one
  // given to the tool, or no cell would match.
  ASSERT_FALSE(reference.open(kGothic, 128, 24, false, false, false));
  int n = 0;
  for (const Build& build : builds) {
    // The tool is given the whole file name, such as f0_24.rft, but the reader only the face f0
    // and the size 24. The suffix is therefore part of what the two must agree on.
    const std::string face = folder.str() + "/f" + std::to_string(n++);
    std::vector<std::string> arguments = build.options;
    arguments.insert(arguments.end(), {kGothic, "24", face + "_24.rft"});
    const Result made = run(arguments);
    ASSERT_EQ(made.status, 0) << made.err;
    CRenderedFont font(pngLoaders(), std::make_shared<CFileFactory>());
    font.setEncoding(build.encoding);
    ASSERT_FALSE(font.open(face, 128, 24, false, false, false)) << face;
    for (const auto& [code, unicode] : build.codes) {
      CGlyphBitmap got, want;
      ASSERT_FALSE(font.glyph(code, got)) << std::hex << code;
      ASSERT_FALSE(reference.glyph(unicode, want));
      EXPECT_EQ(got.advance, want.advance);
      EXPECT_EQ(got.cellHeight, want.cellHeight);
      // Whole cells are compared, not the bare bitmaps, so a box trimmed differently around the
      // same picture still counts as equal.
      EXPECT_EQ(cellImage(got), cellImage(want)) << face << " " << std::hex << code;
    }
    CGlyphBitmap missing;
    // 0x4E00 lies in none of the ranges above, so looking it up has to fail in each build.
    EXPECT_TRUE(font.glyph(0x4E00, missing)) << "not rendered into the file";
  }
  // The UTF-8 rft3 file has its header and a real full-width space.
  const Result listed = run({"--list", folder.str() + "/f0_24.rft"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("version\trft3\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("  CHARSET=UTF-8\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("codes\t"), std::string::npos);
  // f4 is the fifth build, the coloured rft2 file. Its single range 41 holds one character, hence
  // codes 1 below.
  const Result colour = run({"--list", folder.str() + "/f4_24.rft"});
  EXPECT_NE(colour.out.find("version\trft2\n"), std::string::npos) << colour.out;
  EXPECT_NE(colour.out.find("\ncodes\t1\n"), std::string::npos) << colour.out;
}

// Status 2 stands for a command line that is refused, status 1 for a file that cannot be used. The
// sizes 0 and 256 are the nearest values outside 1 to 255.
TEST(FontTool, UsageAndFailures) {
  TempFolder folder;
  const std::string junk = folder.write("junk.ttf", "not a font").string();
  const std::string out = folder.str() + "/out.rft";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* message;
  } cases[] = {
      {{}, 2, "velmora-font: no font file given (see 'velmora-font --help')"},
      {{"--version", "rft9", kGothic, "24", out}, 2, "--version takes rft0, rft1, rft2 or rft3"},
      {{kGothic, "0", out}, 2, "SIZE must be a number from 1 to 255"},
      {{kGothic, "256", out}, 2, "SIZE must be a number from 1 to 255"},
      {{"--version", "rft1", "--colour", kGothic, "24", out}, 2, "coverage images only"},
      {{"--charset", "utf-8", "--version", "rft1", kGothic, "24", out}, 2, "--charset applies to rft3 only"},
      {{"--range", "zz", kGothic, "24", out}, 2, "--range takes A-B"},
      {{"--bogus", kGothic, "24", out}, 2, "unknown option '--bogus'"},
      {{junk, "24", out}, 1, "is no font file FreeType can read"},
      {{"--list", junk}, 1, "not an .rft file"},
      {{"--list", folder.str() + "/absent.rft"}, 1, "cannot read"},
  };
  for (const Case& c : cases) {
    const Result r = run(c.arguments);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Only a part of the message is looked for, so text around it may change without breaking the
    // case.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  const Result help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: velmora-font", 0), 0u);
  // The leading rft1 gets the file past the "not an .rft file" answer that junk.ttf receives, so
  // the failure comes from the index instead.
  folder.write("cut.rft", "rft1" + std::string(64, '\0'));
  const Result cut = run({"--list", folder.str() + "/cut.rft"});
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.err.find("the index is cut short"), std::string::npos) << cut.err;
}

}  // namespace
