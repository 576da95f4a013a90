/*
 * Runs CPng over the PngSuite files and compares the pixels with stored references, then checks
 * that corrupt, truncated and oversized files are refused. It also covers the text chunks kept
 * from the last image and the mode that reads the whole stream first. withSize and crc32 build a
 * file whose size is altered but whose checksum is right, so that the size alone decides the
 * outcome. Loading returns true on failure.
 */
#include "render/png_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "support/recording_surface.h"

namespace {

const std::string kSuite = realFixtures() + "png/pngsuite/";

// True when the PNG bytes have a chunk of this type (chunk walk from byte 8).
bool hasChunk(const std::vector<std::uint8_t>& png, const char* type) {
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence the step of 12 +
  // length. The loop condition keeps the length and type reads inside the data.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::size_t length = (std::size_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    if (std::memcmp(&png[at + 4], type, 4) == 0) return true;
    at += 12 + length;
  }
  return false;
}

TEST(PngLoader, DecodesEveryValidPngSuiteFileLikeTheReference) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSuite)) {
    const std::string name = entry.path().filename().string();
    // Names starting with x are the suite's corrupt files, which RejectsCorruptFiles handles.
    if (entry.path().extension() != ".png" || name[0] == 'x') continue;
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> bytes = readBytes(entry.path().string());
    // The IHDR fields sit at fixed places: 8 signature bytes, 4 of length, 4 of type, 4 of width
    // and 4 of height put the bit depth at 24 and the colour type at 25.
    const int depth = bytes[24];
    const int colourType = bytes[25];
    // Transparency from a tRNS chunk counts for palette pictures alone; grey and RGB files that
    // have one still expect formats 0 and 1.
    const int expectedFormat = colourType == 0                               ? 0
                               : colourType == 4 || colourType == 6          ? 2
                               : colourType == 3 && hasChunk(bytes, "tRNS") ? 2
                                                                              : 1;
    CPng png;
    CSurface surface;
    ASSERT_FALSE(loadBytes(png, &surface, bytes));
    EXPECT_EQ(surface.getFormat(), expectedFormat);
    const RgbaImage expected = readPam(kSuite + "expected-rgba8/" + entry.path().stem().string() + ".pam");
    ASSERT_GT(expected.width, 0);
    const RgbaImage actual = toRgba(surface);
    // Grey and RGB surfaces keep no transparency; 16-bit samples keep their
    // high byte where the reference rounds.
    EXPECT_LE(maxDifference(actual, expected, expectedFormat == 2 ? 4 : 3), depth == 16 ? 1 : 0);
    // The fourth byte was left out of the comparison above for this format, so it is checked here
    // to be opaque.
    if (expectedFormat == 1) {
      for (int y = 0; y < surface.getHeight(); ++y)
        for (int x = 0; x < surface.getWidth(); ++x) ASSERT_EQ(surface.getRow(y)[x * 4 + 3], 255);
    }
    ++checked;
  }
  // A fixed count makes the test fail if fixtures are missing, instead of passing after checking
  // too few files.
  EXPECT_EQ(checked, 161);
}

TEST(PngLoader, RejectsCorruptFiles) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kSuite))
    if (entry.path().filename().string()[0] == 'x') files.push_back(entry.path().string());
  // Stops early if the corrupt files are not there; an empty list would otherwise pass unnoticed.
  ASSERT_EQ(files.size(), 14u);
  for (const char* name : {"invalid-crc32.png", "invalid-trunc.png", "invalid-zlib.png"})
    files.push_back(realFixtures() + "png/go-testdata/" + name);
  for (const auto& file : files) {
    SCOPED_TRACE(file);
    CPng png;
    CSurface surface;
    EXPECT_TRUE(loadBytes(png, &surface, readBytes(file)));
  }
}

TEST(PngLoader, EveryTruncationFailsCleanly) {
  for (const char* name : {"basn6a08.png", "basi3p02.png", "tbbn0g04.png"}) {
    const std::vector<std::uint8_t> bytes = readBytes(kSuite + name);
    CPng png;
    CSurface surface;
    // The complete file must load first, so that the failures below come from the cuts and not
    // from the file.
    ASSERT_FALSE(loadBytes(png, &surface, bytes)) << name;
    // The end chunk is read too: every cut fails.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      EXPECT_TRUE(loadBytes(png, &surface, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(size))))
          << name << " cut at " << size;
    }
  }
}

TEST(PngLoader, KeepsTheTextChunksOfTheLastImage) {
  CPng png;
  CSurface surface;
  // A null surface is accepted: the load succeeds and the texts are still collected.
  ASSERT_FALSE(loadBytes(png, nullptr, readBytes(kSuite + "ct1n0g04.png")));
  EXPECT_EQ(surface.getWidth(), 0);  // header only: nothing decoded
  EXPECT_EQ(png.getTexts().at("Title"), "PngSuite");
  EXPECT_EQ(png.getTexts().at("Author"), "Willem A.J. van Schaik\n(willem@schaik.com)");
  EXPECT_EQ(png.getTexts().size(), 6u);
  // Compressed (zTXt) texts come back inflated.
  ASSERT_FALSE(loadBytes(png, &surface, readBytes(kSuite + "ctzn0g04.png")));
  EXPECT_EQ(png.getTexts().at("Title"), "PngSuite");
  // The next image's texts replace them, even when it has none.
  ASSERT_FALSE(loadBytes(png, &surface, readBytes(kSuite + "basn0g08.png")));
  EXPECT_TRUE(png.getTexts().empty());
}

TEST(PngLoader, WholeStreamCopyDecodesTheSame) {
  const std::vector<std::uint8_t> bytes = readBytes(realFixtures() + "png/debian/desktop-base_emerald_glow.png");
  CPng png;
  CSurface piecemeal;
  CSurface whole;
  ASSERT_FALSE(loadBytes(png, &piecemeal, bytes));
  // The setting stays on the loader, so it also applies to the truncated load at the end.
  png.setReadWholeStream(true);
  ASSERT_FALSE(loadBytes(png, &whole, bytes));
  EXPECT_EQ(whole.getWidth(), 800);
  EXPECT_EQ(whole.getFormat(), 2);
  EXPECT_EQ(maxDifference(toRgba(piecemeal), toRgba(whole)), 0);
  // A stream that ends early fails in this mode too.
  EXPECT_TRUE(loadBytes(png, &whole, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 5000)));
}

// Replaces the IHDR size of a valid file and fixes the chunk's CRC.
std::vector<std::uint8_t> withSize(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height);

TEST(PngLoader, HugeSizeFailsBeforeCreatingTheSurface) {
  // 100000 x 100000 fits the header fields, and the CRC is corrected, so the refusal must come
  // from the size itself.
  const std::vector<std::uint8_t> huge = withSize(readBytes(kSuite + "basn2c08.png"), 100000, 100000);
  CPng png;
  RecordingSurface surface;
  EXPECT_TRUE(loadBytes(png, &surface, huge));
  EXPECT_EQ(surface.creates, 0);
  // The same file with its real size still loads: only the size was changed.
  EXPECT_FALSE(loadBytes(png, &surface, withSize(huge, 32, 32)));
  // The refused load added nothing, so this one create belongs to the load with the real size.
  EXPECT_EQ(surface.creates, 1);
}

TEST(PngLoader, RejectsWhatIsNotAPng) {
  CPng png;
  CSurface surface;
  std::vector<std::uint8_t> bytes = readBytes(kSuite + "basn0g08.png");
  // Byte 12 is the first letter of the first chunk's type, after 8 signature bytes and a 4-byte
  // length.
  bytes[12] = 'X';  // not IHDR first
  EXPECT_TRUE(loadBytes(png, &surface, bytes));
  EXPECT_TRUE(loadBytes(png, &surface, readBytes(realFixtures() + "jpeg/go-testdata/video-001.jpeg")));
  EXPECT_TRUE(loadBytes(png, &surface, {}));
}

// The CRC-32 that PNG chunks use, computed bit by bit without a table: it starts from all ones and
// is inverted at the end.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Takes the file by value, so the caller's bytes stay unchanged. It relies on IHDR being the first
// chunk, which fixes the offsets.
std::vector<std::uint8_t> withSize(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height) {
  auto put = [&png](std::size_t at, std::uint32_t value) {
    // PNG numbers are stored high byte first: i = 0 takes the top 8 bits.
    for (int i = 0; i < 4; ++i) png[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  // Must come after both sizes are written, since the CRC covers them. Its place follows from 12 +
  // 4 type bytes + 13 data bytes = 29.
  put(29, crc32(&png[12], 17));  // over "IHDR" and its 13 data bytes
  return png;
}

}  // namespace
