// The three kinds of font on the fonts the set-up installs, with FreeType
// called directly as the reference.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/system_fonts.h"
#include "storage/file_factory.h"
#include "support/temp_folder.h"
#include "text/freetype_font.h"
#include "text/system_font.h"

namespace {

// Fixed install paths: the tests open these files through the code under test and again through
// FreeType directly, so both sides must read the same file.
const std::string kGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const std::string kMincho = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";

// FreeType on its own: the glyph of a code point at a cell size.
struct CReference {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  CReference(const std::string& path, int size) {
    FT_Init_FreeType(&library);
    FT_New_Face(library, path.c_str(), 0, &face);
    // The height is in 26.6 fixed point, so size 24 is passed as 1536. A width of 0 means the same
    // scale as the height, and resolutions of 0 mean 72 dpi, where a point is a pixel. CELL fits
    // ascender minus descender to the size, so the em comes out at a different pixel size when
    // those two don't add up to one em.
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, size * 64, 0, 0};
    FT_Request_Size(face, &request);
  }
  ~CReference() {
    // The face goes first: closing the library also destroys its faces, and the pointer would then
    // dangle.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  // Scales the ascender from font units to pixels and drops the fraction: an ascender of 880 in an
  // em of 1000 at 24 pixels per em gives 21.12, so 21.
  int ascent() const { return static_cast<int>(static_cast<long>(face->ascender) * face->size->metrics.y_ppem / face->units_per_EM); }
  // Renders and compares everything a CFont reports for it.
  void expectSame(const CGlyphBitmap& got, FT_ULong unicode, int size) {
    // A failed ASSERT leaves only this helper; the calling test carries on with its next
    // statement.
    ASSERT_EQ(FT_Load_Char(face, unicode, FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
    const FT_GlyphSlot slot = face->glyph;
    // FreeType measures bitmap_top upwards from the baseline, while CFont counts rows down from
    // the cell's top. Ink that would start left of the cell or above it is expected at 0.
    const int left = std::max(slot->bitmap_left, 0), top = std::max(ascent() - slot->bitmap_top, 0);
    // The advance is also 26.6, hence the shift. It is widened where the ink reaches further: an
    // advance of 10 with left 2 and width 9 must be reported as 11.
    EXPECT_EQ(got.advance, std::max<int>(slot->advance.x >> 6, left + static_cast<int>(slot->bitmap.width))) << unicode;
    // The cell grows in the same way: at size 24, ink of 20 rows starting at row 5 needs 25.
    EXPECT_EQ(got.cellHeight, std::max<int>(size, top + static_cast<int>(slot->bitmap.rows)));
    EXPECT_EQ(got.left, left);
    EXPECT_EQ(got.top, top);
    // Width and rows must match before the loops, which use them to index both bitmaps.
    ASSERT_EQ(got.width, static_cast<int>(slot->bitmap.width));
    ASSERT_EQ(got.rows, static_cast<int>(slot->bitmap.rows));
    for (int j = 0; j < got.rows; ++j)
      for (int i = 0; i < got.width; ++i)
        ASSERT_EQ(got.bitmap[j * got.pitch + i], slot->bitmap.buffer[j * slot->bitmap.pitch + i]) << unicode;
  }
};

bool installed() { return std::filesystem::exists(kGothic) && std::filesystem::exists(kMincho); }

TEST(FreeTypeFontKind, GlyphsMatchFreeTypeInBothEncodings) {
  if (!installed()) GTEST_SKIP() << "IPA fonts are not installed (scripts/install-deps.sh)";
  for (int size : {12, 24, 55}) {
    CReference reference(kGothic, size);
    CFreeTypeFont utf8(std::make_shared<CFileFactory>());
    utf8.setEncoding(2);
    // open and glyph return true on failure, so ASSERT_FALSE here demands success.
    ASSERT_FALSE(utf8.open(kGothic, 128, static_cast<std::uint8_t>(size), false, false, false));
    CFreeTypeFont sjis(std::make_shared<CFileFactory>());
    sjis.setEncoding(0);
    ASSERT_FALSE(sjis.open(kGothic, 128, static_cast<std::uint8_t>(size), false, false, false));
    // A, あ, 漢, and the Shift_JIS codes of あ and 漢.
    const std::pair<std::uint16_t, std::uint16_t> codes[] = {{'A', 'A'}, {0x3042, 0x82A0}, {0x6F22, 0x8ABF}};
    for (const auto& [unicode, shiftJis] : codes) {
      CGlyphBitmap a, b;
      ASSERT_FALSE(utf8.glyph(unicode, a));
      reference.expectSame(a, unicode, size);
      ASSERT_FALSE(sjis.glyph(shiftJis, b));
      // Still looked up by the Unicode value: this passes only if the font maps 0x82A0 to the
      // glyph of U+3042.
      reference.expectSame(b, unicode, size);
    }
    // The full-width space: no pixels, a full-width advance in both.
    CGlyphBitmap u, s;
    ASSERT_FALSE(utf8.glyph(0x3000, u));
    ASSERT_FALSE(sjis.glyph(0x8140, s));
    EXPECT_EQ(u.bitmap, nullptr);
    EXPECT_GT(u.advance, size / 2);
    EXPECT_EQ(s.advance, u.advance);
  }
}

TEST(FreeTypeFontKind, BadFilesAndMissingCharactersFailCleanly) {
  TempFolder folder;
  const std::string junk = folder.write("junk.ttf", std::string(4096, '\x7f')).string();
  const std::string empty = folder.write("empty.ttf", "").string();
  // One object takes all the failing opens and then a good one, so a failure must not spoil later
  // use.
  CFreeTypeFont font(std::make_shared<CFileFactory>());
  EXPECT_TRUE(font.open(junk, 0, 24, false, false, false));
  EXPECT_TRUE(font.open(empty, 0, 24, false, false, false));
  EXPECT_TRUE(font.open(folder.str() + "/absent.ttf", 0, 24, false, false, false));
  EXPECT_TRUE(font.open(std::string(10000, 'x'), 0, 24, false, false, false));
  // A plain return rather than a skip, because the checks above need no installed font and should
  // count as run.
  if (!installed()) return;
  EXPECT_TRUE(font.open(kGothic, 0, 24, false, false, true)) << "monochrome is not served from font files";
  EXPECT_TRUE(font.open(kGothic, 0, 0, false, false, false)) << "size 0";
  ASSERT_FALSE(font.open(kGothic, 0, 255, false, false, false));
  font.setEncoding(2);
  CGlyphBitmap glyph;
  EXPECT_FALSE(font.glyph(0x6F22, glyph));
  // The ink must end inside the cell even at 255, the largest size a std::uint8_t holds.
  EXPECT_LE(glyph.top + glyph.rows, glyph.cellHeight);
  EXPECT_TRUE(font.glyph(0xE000, glyph)) << "a private-use code the face lacks";
}

TEST(SystemFontKind, WindowsNamesAndFamiliesFindTheInstalledFaces) {
  if (!installed()) GTEST_SKIP() << "IPA fonts are not installed";
  const auto gothic = platform::findFontFamily("IPAGothic");
  ASSERT_TRUE(gothic);
  EXPECT_TRUE(gothic->fixedPitch);
  EXPECT_EQ(platform::findFontFamily("ipagothic")->family, gothic->family);
  EXPECT_FALSE(platform::findFontFamily("No Such Face 12345"));

  std::vector<std::string> logged;
  CSystemFont font([&](const std::string& line) { logged.push_back(line); });
  font.setEncoding(2);
  ASSERT_FALSE(font.open("ＭＳ ゴシック", 128, 24, false, false, false));
  EXPECT_TRUE(logged.empty()) << "a Windows name in the table is no fallback";
  // Built from the file the family lookup returned, so the Windows name must lead to that same
  // face.
  CReference reference(gothic->file, 24);
  CGlyphBitmap glyph;
  ASSERT_FALSE(font.glyph(0x6F22, glyph));
  reference.expectSame(glyph, 0x6F22, 24);
  EXPECT_EQ(font.ascent(), reference.ascent());
  EXPECT_GT(font.underlineSize(), 0);
  // Rows count downwards, so the underline has the larger number.
  EXPECT_GT(font.underlineRow(), font.strikeoutRow());
  // Inside the glyph's cell, where it can be painted.
  EXPECT_LE(font.underlineRow() + font.underlineSize(), 24);
  EXPECT_LT(font.strikeoutRow(), font.ascent());
  // Blanks: the space and the full-width space in both encodings.
  ASSERT_FALSE(font.glyph(32, glyph));
  EXPECT_EQ(glyph.bitmap, nullptr);
  EXPECT_EQ(glyph.advance, font.spaceAdvance());
  ASSERT_FALSE(font.glyph(0x3000, glyph));
  EXPECT_EQ(glyph.advance, 2 * font.spaceAdvance());
  font.setEncoding(0);
  ASSERT_FALSE(font.glyph(0x8140, glyph));
  EXPECT_EQ(glyph.advance, 2 * font.spaceAdvance());
  EXPECT_TRUE(font.glyph(0xF040, glyph)) << "a user-defined Shift_JIS code the face lacks";

  // The mincho name finds the mincho face; a family name works as it is.
  CSystemFont mincho;
  mincho.setEncoding(2);
  ASSERT_FALSE(mincho.open("ＭＳ 明朝", 128, 24, false, false, false));
  CReference minchoReference(kMincho, 24);
  ASSERT_FALSE(mincho.glyph(0x3042, glyph));
  // Comparing pixels shows which face was chosen; a successful open alone would also fit a
  // fallback.
  minchoReference.expectSame(glyph, 0x3042, 24);
  EXPECT_FALSE(mincho.open("IPAPGothic", 128, 24, false, false, false));
}

TEST(SystemFontKind, UnknownNamesFallBackOnceAndHugeNamesDoNotHurt) {
  if (!installed()) GTEST_SKIP() << "IPA fonts are not installed";
  std::vector<std::string> logged;
  CSystemFont font([&](const std::string& line) { logged.push_back(line); });
  font.setEncoding(2);
  ASSERT_FALSE(font.open("Unheard Of Face", 128, 16, false, false, false));
  // Another size and other flags, yet the log must still hold one line: the notice is given once
  // for the name, not for each open.
  ASSERT_FALSE(font.open("Unheard Of Face", 128, 20, true, true, false));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("Unheard Of Face"), std::string::npos);
  CGlyphBitmap glyph;
  EXPECT_FALSE(font.glyph(0x3042, glyph)) << "the fallback covers Japanese";
  EXPECT_FALSE(font.open(std::string(10000, 'M'), 128, 24, false, false, false));
  EXPECT_TRUE(font.open("IPAGothic", 128, 0, false, false, false));
  ASSERT_FALSE(font.open("IPAGothic", 128, 255, false, false, true));
  ASSERT_FALSE(font.glyph('W', glyph));
  EXPECT_TRUE(glyph.monochrome);
  // Monochrome rows pack eight pixels to a byte, so a glyph 20 pixels wide needs a pitch of at
  // least 3.
  EXPECT_GE(glyph.pitch * 8, glyph.width);
}

}  // namespace
