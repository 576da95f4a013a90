/*
 * Compares CJpg's output with reference pictures stored as PNG, then feeds it unsupported,
 * truncated, damaged and oversized data. The references are read through CPng, so a fault in that
 * loader can also make these tests fail. RecordingSurface counts create calls, which shows whether
 * bad input was refused before the target was touched. The last test covers decoding with a
 * second, grey picture as alpha. Loading and decoding return true on failure.
 */
#include "render/jpeg_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_fixtures.h"
#include "support/recording_surface.h"
#include "render/png_loader.h"

namespace {

const std::string kJpeg = realFixtures() + "jpeg/";

// A failed load is reported with the stem but does not stop the test; the comparison then runs on
// whatever the surface holds.
RgbaImage expectedDecode(const std::string& stem) {
  CPng png;
  CSurface surface;
  EXPECT_FALSE(loadBytes(png, &surface, readBytes(kJpeg + "expected/" + stem + ".imagemagick.png"))) << stem;
  return toRgba(surface);
}

// expected is the stem that expectedDecode completes with its folder and ".imagemagick.png".
// format is the surface format the decode must give: 0 for grey files, 1 for colour.
struct Case {
  const char* file;
  const char* expected;
  int format;
};

TEST(JpegLoader, DecodesRealFilesLikeTheReference) {
  const Case cases[] = {
      {"go-testdata/video-001.jpeg", "video-001", 1},
      {"go-testdata/video-001.progressive.jpeg", "video-001.progressive", 1},
      {"go-testdata/video-001.progressive.truncated.jpeg", "video-001.progressive.truncated", 1},
      {"go-testdata/video-001.221212.jpeg", "video-001.221212", 1},
      {"go-testdata/video-001.rgb.jpeg", "video-001.rgb", 1},
      {"go-testdata/video-001.q50.410.jpeg", "video-001.q50.410", 1},
      {"go-testdata/video-001.q50.411.progressive.jpeg", "video-001.q50.411.progressive", 1},
      {"go-testdata/video-001.q50.420.jpeg", "video-001.q50.420", 1},
      {"go-testdata/video-001.q50.422.progressive.jpeg", "video-001.q50.422.progressive", 1},
      {"go-testdata/video-001.q50.440.jpeg", "video-001.q50.440", 1},
      {"go-testdata/video-001.q50.444.progressive.jpeg", "video-001.q50.444.progressive", 1},
      {"go-testdata/video-001.separate.dc.progression.progressive.jpeg",
       "video-001.separate.dc.progression.progressive", 1},
      {"go-testdata/video-005.gray.jpeg", "video-005.gray", 0},
      {"go-testdata/video-005.gray.q50.2x2.progressive.jpeg", "video-005.gray.q50.2x2.progressive", 0},
      {"libjpeg-turbo/testorig.jpg", "testorig", 1},
      {"libjpeg-turbo/testimgari.jpg", "testimgari", 1},
      {"debian/desktop-base_joy_sddm-preview.jpg", "desktop-base_joy_sddm-preview", 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.file);
    CJpg jpg;
    CSurface surface;
    ASSERT_FALSE(loadBytes(jpg, &surface, readBytes(kJpeg + test.file)));
    EXPECT_EQ(surface.getFormat(), test.format);
    // The reference comes from the same library with the same settings
    // (accurate integer IDCT, smooth upsampling).
    EXPECT_LE(maxDifference(toRgba(surface), expectedDecode(test.expected), 3), 0);
    // The comparison above covers three channels, so the fourth byte of colour pixels is checked
    // here: it must be 255, fully opaque.
    if (test.format == 1) {
      for (int y = 0; y < surface.getHeight(); ++y)
        for (int x = 0; x < surface.getWidth(); ++x) ASSERT_EQ(surface.getRow(y)[x * 4 + 3], 255);
    }
  }
}

TEST(JpegLoader, RejectsUnsupportedAndBrokenData) {
  CJpg jpg;
  RecordingSurface surface;
  // Four components (CMYK) and 12-bit samples are not read.
  EXPECT_TRUE(loadBytes(jpg, &surface, readBytes(kJpeg + "go-testdata/video-001.cmyk.jpeg")));
  EXPECT_TRUE(loadBytes(jpg, &surface, readBytes(kJpeg + "libjpeg-turbo/monkey12.jpg")));
  // Both files must be turned down before the surface is created, not halfway through decoding.
  EXPECT_EQ(surface.creates, 0);
  std::vector<std::uint8_t> bytes = readBytes(kJpeg + "go-testdata/video-001.jpeg");
  // A length of 1 leaves just the first half of the two-byte start marker.
  EXPECT_TRUE(jpg.decode(&surface, bytes.data(), 1));
  // The file starts with FF D8; this turns it into FF D9, the end-of-image marker.
  bytes[1] = 0xD9;  // no start-of-image marker
  EXPECT_TRUE(loadBytes(jpg, &surface, bytes));
  EXPECT_TRUE(loadBytes(jpg, &surface, readBytes(realFixtures() + "png/pngsuite/basn2c08.png")));
}

TEST(JpegLoader, TruncatedAndDamagedDataNeverOverrunsTheSurface) {
  const std::vector<std::uint8_t> bytes = readBytes(kJpeg + "go-testdata/video-001.q50.420.jpeg");
  CJpg jpg;
  // Cuts at 0, 7, 14 and so on, so the first round is an empty input.
  for (std::size_t size = 0; size < bytes.size(); size += 7) {
    CSurface surface;
    // A cut inside the picture data decodes what is there; one inside the
    // headers fails. Either way the result is whole.
    if (!loadBytes(jpg, &surface, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(size)))) {
      EXPECT_EQ(surface.getWidth(), 150) << size;
      EXPECT_EQ(surface.getHeight(), 103) << size;
    } else {
      // The headers of this file end before byte 700, so a failure from there on means that
      // partial picture data was wrongly refused.
      EXPECT_LT(size, 700u) << "a cut after the headers still decodes";
    }
  }
  std::vector<std::uint8_t> damaged = bytes;
  // Starts at 700 to leave the headers intact, so the size stays readable. XOR with a non-zero
  // value changes each byte it touches.
  for (std::size_t at = 700; at < damaged.size(); at += 13) damaged[at] ^= 0x5A;
  CSurface surface;
  // Damaged data may either fail or decode; if it decodes, the size must still be the one from the
  // header.
  if (!loadBytes(jpg, &surface, damaged)) {
    EXPECT_EQ(surface.getWidth(), 150);
  }
}

TEST(JpegLoader, HugeSizeFailsBeforeCreatingTheSurface) {
  std::vector<std::uint8_t> bytes = readBytes(kJpeg + "go-testdata/video-001.jpeg");
  // The baseline frame header: FF C0, length, precision, height, width.
  std::size_t sof = 2;
  while (sof + 9 < bytes.size() && !(bytes[sof] == 0xFF && bytes[sof + 1] == 0xC0)) ++sof;
  // Without a match the search stops near the end of the data, and the writes below could land
  // outside the vector.
  ASSERT_LT(sof + 9, bytes.size());
  // Counting from the FF at sof, the marker takes 2 bytes, the length 2 and the precision 1, so
  // the height is at +5 and +6 and the width at +7 and +8.
  bytes[sof + 5] = bytes[sof + 6] = bytes[sof + 7] = bytes[sof + 8] = 0xFF;  // 65535 x 65535
  CJpg jpg;
  RecordingSurface surface;
  EXPECT_TRUE(loadBytes(jpg, &surface, bytes));
  EXPECT_EQ(surface.creates, 0);
}

TEST(JpegLoader, AlphaPictureBecomesTheFourthByte) {
  // Both pictures are 150 x 103.
  const std::vector<std::uint8_t> colour = readBytes(kJpeg + "go-testdata/video-001.jpeg");
  const std::vector<std::uint8_t> grey = readBytes(kJpeg + "go-testdata/video-005.gray.jpeg");
  CJpg jpg;
  CSurface plain;
  CSurface mask;
  ASSERT_FALSE(jpg.decode(&plain, colour.data(), colour.size()));
  ASSERT_FALSE(jpg.decode(&mask, grey.data(), grey.size()));
  CSurface combined;
  ASSERT_FALSE(jpg.decode(&combined, colour.data(), colour.size(), grey.data(), grey.size()));
  EXPECT_EQ(combined.getFormat(), 2);
  // Adding alpha must leave the three colour channels exactly as in the plain decode.
  EXPECT_EQ(maxDifference(toRgba(combined), toRgba(plain), 3), 0);
  // The mask has one byte per pixel and the combined surface four, so mask byte x is compared with
  // combined byte x * 4 + 3. Differences are counted to give one result instead of one per pixel.
  int alphaDifferences = 0;
  for (int y = 0; y < 103; ++y)
    for (int x = 0; x < 150; ++x) alphaDifferences += combined.getRow(y)[x * 4 + 3] != mask.getRow(y)[x];
  EXPECT_EQ(alphaDifferences, 0);

  // A grey main picture cannot take alpha; the alpha picture must be grey,
  // of the same size, and a JPEG.
  const std::vector<std::uint8_t> other = readBytes(kJpeg + "libjpeg-turbo/testorig.jpg");
  // Shared by the four refusals below, so a create call from any of them shows up in the final
  // count.
  RecordingSurface surface;
  EXPECT_TRUE(jpg.decode(&surface, grey.data(), grey.size(), grey.data(), grey.size()));
  EXPECT_TRUE(jpg.decode(&surface, colour.data(), colour.size(), colour.data(), colour.size()));
  EXPECT_TRUE(jpg.decode(&surface, other.data(), other.size(), grey.data(), grey.size()));
  EXPECT_TRUE(jpg.decode(&surface, colour.data(), colour.size(), grey.data(), 1));
  EXPECT_EQ(surface.creates, 0);
}

}  // namespace
