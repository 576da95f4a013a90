// The pre-rendered font file: its index, its records, and what damaged
// files do to the reader.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "render/image_loaders.h"
#include "render/png_loader.h"
#include "render/png_writer.h"
#include "storage/file_factory.h"
#include "support/temp_folder.h"
#include "text/rendered_font.h"
#include "text/rendered_font_file.h"
#include "text/rft_format.h"

namespace {

// A 3 x 5 PNG of opaque red, as a record.
std::string redPng(const TempFolder& folder) {
  const uint32_t pixels[15] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000,
                               0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000,
                               0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
  const std::string path = folder.str() + "/red.png";
  // The stride is 12 bytes, three pixels of four bytes each. Like the other calls expected to be
  // false here, the writer returns true on failure.
  EXPECT_FALSE(writePng(path, pixels, 3, 5, 12, true));
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  char buffer[4096];
  // If the file did not open, the loop ends at once and the result is an empty string.
  for (std::size_t n; f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  if (f) std::fclose(f);
  return bytes;
}

// Overwrites four bytes in place, lowest byte first: 0x01020304 is stored as 04 03 02 01. The
// string must already reach at + 4, since nothing is appended.
void putWord(std::string& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(value >> (8 * i));
}

// An .rft file of `version` with the given records by code; `entries`
// overrides raw (offset, length) pairs.
std::string rftFile(int version, bool utf8, const std::map<std::uint32_t, std::string>& records,
                    const std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>>& entries = {}) {
  // The offset one past the last entry is where the records begin. Filling the index with zeros
  // gives every code without a record an entry of offset 0 and length 0.
  std::string out(rftEntryOffset(rftEntryCount(version, utf8)), '\0');
  std::memcpy(out.data(), "rft", 3);
  out[3] = static_cast<char>('0' + version);
  for (const auto& [code, record] : records) {
    // The code must have a place in this version's index: a result of -1 would turn into a huge
    // offset here.
    const auto index = static_cast<std::uint32_t>(rftEntryIndex(version, utf8, code));
    // The entry is written before the record is appended, because the current size of the file is
    // the record's offset.
    putWord(out, rftEntryOffset(index), static_cast<std::uint32_t>(out.size()));
    putWord(out, rftEntryOffset(index) + 4, static_cast<std::uint32_t>(record.size()));
    out += record;
  }
  // These come last so that they win over the entries of real records. They add no bytes, so an
  // entry can point anywhere, even outside the file.
  for (const auto& [code, entry] : entries) {
    const auto index = static_cast<std::uint32_t>(rftEntryIndex(version, utf8, code));
    putWord(out, rftEntryOffset(index), entry.first);
    putWord(out, rftEntryOffset(index) + 4, entry.second);
  }
  return out;
}

std::shared_ptr<IImageLoader> pngLoaders() {
  auto loaders = std::make_shared<CImageLoaders>(std::make_shared<CFileFactory>());
  loaders->addLoader(std::make_shared<CPng>());
  return loaders;
}

// Entries of 8 bytes follow a 4-byte signature, so entry 12321, for 0x3042 in version 3, lies at 4
// + 8 * 12321 = 98572. Version 3 places are one higher than those of version 1, as its entry 0
// holds the settings text. A code without a place gives -1.
TEST(RftFormat, IndexPlacesOfEachVersion) {
  EXPECT_EQ(rftEntryOffset(static_cast<std::uint32_t>(rftEntryIndex(3, true, 0x3042))),
            4u + 8u * (1 + 94 + (0x3042 - 0x80)));
  EXPECT_EQ(rftEntryIndex(0, false, 0x8140), -1);
  EXPECT_EQ(rftEntryIndex(1, false, 0x8140), 94 + 63);
  EXPECT_EQ(rftEntryIndex(3, false, 0x8140), 1 + 94 + 63);
  EXPECT_EQ(rftEntryIndex(1, false, 0x7F), -1);
  EXPECT_EQ(rftEntryIndex(3, true, 0xD800), -1);
  EXPECT_EQ(rftVersion("rft4"), -1);
  EXPECT_EQ(rftVersion("rft"), -1);
}

TEST(RenderedFont, GlyphsAndBlanksOfEachVersion) {
  TempFolder folder;
  const std::string red = redPng(folder);
  folder.write("v0_16.rft", rftFile(0, false, {{'A', red}}));
  folder.write("v1_16.rft", rftFile(1, false, {{'A', red}, {0x8140, red}}));
  folder.write("v3_16.rft", rftFile(3, true, {{0, "[FONT]\nCHARSET=UTF-8\nUNDERSCORE_SIZE=2\nUNDERSCORE_POSITION=14\n"
                                                  "COLOR_32=1\n"},
                                             {0x3042, red}}));
  auto files = std::make_shared<CFileFactory>();
  CRenderedFont v0(pngLoaders(), files), v1(pngLoaders(), files), v3(pngLoaders(), files);
  for (CRenderedFont* font : {&v0, &v1, &v3}) font->setEncoding(0);
  // The font adds the size and the extension to the name, so this opens v0_16.rft. False means
  // success.
  ASSERT_FALSE(v0.open(folder.str() + "/v0", 128, 16, false, false, false));
  ASSERT_FALSE(v1.open(folder.str() + "/v1", 128, 16, false, false, false));
  ASSERT_FALSE(v3.open(folder.str() + "/v3", 128, 16, false, false, false));
  // Both refused calls must leave the font opened before them in use, since v1 still has to
  // deliver its glyph further down.
  EXPECT_TRUE(v1.open(folder.str() + "/v1", 128, 16, false, false, true)) << "monochrome";
  EXPECT_TRUE(v1.open(folder.str() + "/v1", 128, 17, false, false, false)) << "no file of that size";

  CGlyphBitmap glyph;
  ASSERT_FALSE(v0.glyph('A', glyph));
  // Advance and cell height come from the 3 x 5 picture, not from the requested size of 16.
  EXPECT_EQ(glyph.advance, 3);
  EXPECT_EQ(glyph.cellHeight, 5);
  EXPECT_EQ(glyph.bytesPerPixel, 4);
  EXPECT_EQ(glyph.bitmap[2], 0xFF);  // red, B G R A
  EXPECT_EQ(glyph.bitmap[3], 0xFF);
  // rft0 has no full-width space: a blank of the size; rft1 has a record.
  ASSERT_FALSE(v0.glyph(0x8140, glyph));
  EXPECT_EQ(glyph.bitmap, nullptr);
  EXPECT_EQ(glyph.advance, 16);
  ASSERT_FALSE(v1.glyph(0x8140, glyph));
  EXPECT_EQ(glyph.advance, 3);
  // A space without a record is a blank half the size wide, 16 / 2 = 8, whereas other codes
  // without one are missing glyphs.
  ASSERT_FALSE(v0.glyph(32, glyph));
  EXPECT_EQ(glyph.advance, 8);
  EXPECT_TRUE(v0.glyph('B', glyph));
  EXPECT_TRUE(v0.glyph(0x7F, glyph)) << "outside every range";

  EXPECT_EQ(v3.underlineSize(), 2);
  EXPECT_EQ(v3.underlineRow(), 14);
  EXPECT_TRUE(v3.colour());
  // From here codes are taken as Unicode, so the full-width space is 0x3000 instead of 0x8140. It
  // has no record and becomes a blank of 16.
  v3.setEncoding(2);
  ASSERT_FALSE(v3.glyph(0x3042, glyph));
  EXPECT_EQ(glyph.advance, 3);
  ASSERT_FALSE(v3.glyph(0x3000, glyph));
  EXPECT_EQ(glyph.advance, 16);
}

// Damaged files: each opens or fails cleanly, and a damaged record is a
// missing glyph.
TEST(RenderedFont, DamagedFilesFailCleanly) {
  TempFolder folder;
  const std::string red = redPng(folder);
  const std::string good = rftFile(1, false, {{'A', red}});
  // An entry reaching outside the file makes opening fail. A record that lies inside it but does
  // not decode is noticed only when its glyph is asked for. In huge_length, a 32-bit sum of offset
  // and length would wrap, 8 + 0xFFFFFFFF giving 7, and look valid.
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
  } cases[] = {
      {"magic", "rftX" + good.substr(4), false},
      {"cut", good.substr(0, 100), false},
      {"empty", "", false},
      {"past_end", rftFile(1, false, {}, {{'A', {0xFFFFFF00u, 16}}}), false},
      {"huge_length", rftFile(1, false, {}, {{'A', {8, 0xFFFFFFFFu}}}), false},
      {"not_image", rftFile(1, false, {{'A', std::string(64, 'z')}}), true},
      {"cut_png", rftFile(1, false, {{'A', red.substr(0, red.size() / 2)}}), true},
      {"huge_header", rftFile(3, false, {}, {{0, {8, 0x7FFFFFFFu}}, {'A', {0, 0}}}), false},
  };
  auto files = std::make_shared<CFileFactory>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write(std::string(c.name) + "_12.rft", c.bytes);
    CRenderedFont font(pngLoaders(), files);
    EXPECT_EQ(font.open(folder.str() + "/" + c.name, 128, 12, false, false, false), !c.opens);
    CGlyphBitmap glyph;
    if (c.opens) {
      EXPECT_TRUE(font.glyph('A', glyph));
    }
  }
  // The record file itself stays inside its record.
  folder.write("plain.rft", good);
  // The form with one argument refuses even an existing file. The other takes the path without its
  // extension, plus the code whose record is to be read.
  CRenderedFontFile record(files);
  EXPECT_TRUE(record.open(folder.str() + "/plain.rft"));
  ASSERT_FALSE(record.open(folder.str() + "/plain", 'A'));
  EXPECT_EQ(record.getSize(), static_cast<long>(red.size()));
  std::string all(red.size() + 50, '\0');
  // Asking for 50 bytes more than the record holds returns just the record.
  EXPECT_EQ(record.read(all.data(), all.size()), red.size());
  EXPECT_EQ(all.substr(0, red.size()), red);
  EXPECT_EQ(record.seek(-4, CFile::kFromEnd), 0);
  EXPECT_EQ(record.tell(), static_cast<long>(red.size() - 4));
  // Seeking past the end still returns 0. The lost position shows only afterwards, as -1 from tell
  // and as reads of no bytes.
  EXPECT_EQ(record.seek(10, CFile::kFromEnd), 0);
  EXPECT_EQ(record.tell(), -1);
  EXPECT_EQ(record.read(all.data(), 4), 0u);
}

}  // namespace
