/*
 * Checks CPsdLoader along its two paths: loadBytes puts the merged picture into one surface, while
 * loadLayers gives a list of named layers plus the document size. Both return true on failure, so
 * EXPECT_FALSE marks a load that must work. Real documents are compared with reference PNG files
 * through toRgba, and small documents made with PsdBytes pin down single pixels, run headers and
 * refusals. A failed layer load must also leave the layer list empty, which several tests check
 * alongside the flag.
 */
#include "render/psd_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "support/layer_recorder.h"
#include "psd_builder.h"
#include "support/recording_surface.h"
#include "render/image_problem.h"
#include "render/png_loader.h"
#include "render/psd_packbits.h"

namespace {

const std::string kPsd = realFixtures() + "psd/";

// A failed load is reported but does not stop the caller, because ASSERT cannot be used in a
// function that returns a value. The comparison then runs on whatever the surface holds.
RgbaImage readPngImage(const std::string& path) {
  CPng png;
  CSurface surface;
  EXPECT_FALSE(loadBytes(png, &surface, readBytes(path))) << path;
  return toRgba(surface);
}

// What one loadLayers call leaves behind. `failed` starts as true, so a result that was never
// filled in cannot pass for a success.
struct LayersResult {
  bool failed = true;
  CPsdLoader::TLayerList layers;
  int width = 0;
  int height = 0;
  int layersMade = 0;
};

// Loader, renderer and stream are local to this call, so the returned layers have to stay usable
// after all three are gone; the tests read their images later.
LayersResult loadLayers(const std::vector<std::uint8_t>& bytes, bool unmatte = false) {
  CPsdLoader loader;
  loader.setUnmatte(unmatte);
  CLayerRecorderRenderer renderer;
  LayersResult result;
  CImageMemoryFile stream(bytes.data(), bytes.size());
  result.failed = loader.loadLayers(result.layers, result.width, result.height, stream, renderer);
  result.layersMade = renderer.layersMade;
  return result;
}

// Compares colour on the pixels the reference shows opaque (merged images
// with transparency are stored matted against white, which references
// un-matte differently); the number of such pixels in `opaque`.
int opaqueColourDifference(const RgbaImage& actual, const RgbaImage& expected, int& opaque) {
  opaque = 0;
  // Two bytes differ by at most 255, so 256 marks a size mismatch and can never be taken for a
  // pixel difference. Returning here also keeps the loop from indexing past the smaller image.
  if (actual.width != expected.width || actual.height != expected.height) return 256;
  int worst = 0;
  for (std::size_t i = 0; i < expected.rgba.size(); i += 4) {
    if (expected.rgba[i + 3] != 255) continue;
    ++opaque;
    for (std::size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(actual.rgba[i + c] - expected.rgba[i + c]));
  }
  return worst;
}

// Differences on the pixels the reference layer covers (alpha > 0): colour
// and alpha.
int coveredDifference(const RgbaImage& actual, const RgbaImage& expected) {
  if (actual.width != expected.width || actual.height != expected.height) return 256;
  int worst = 0;
  for (std::size_t i = 0; i < expected.rgba.size(); i += 4) {
    // Where the reference is fully transparent its colour says nothing, so these pixels are passed
    // over, including their alpha. A partly transparent pixel is compared in all four bytes.
    if (expected.rgba[i + 3] == 0) continue;
    for (std::size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(actual.rgba[i + c] - expected.rgba[i + c]));
  }
  return worst;
}

// Turns a document's path below psd-tools into the flat name its references use:
// colormodes/4x4_16bit_rgb.psd becomes colormodes__4x4_16bit_rgb, to which the caller adds a
// suffix.
std::string referenceStem(const std::filesystem::path& file) {
  std::string relative = std::filesystem::relative(file, kPsd + "psd-tools").replace_extension().string();
  return std::regex_replace(relative, std::regex("/"), "__");
}

// One layer as the reference listing describes it. `png` is a path relative to the expected
// folder, and `blend` keeps the listing's upper-case word.
struct ListedLayer {
  std::string name;
  int left = 0;
  int top = 0;
  int opacity = 0;
  std::string blend;
  std::string png;
};

// The layer lines of a psd-tools reference listing (one layer per line).
std::vector<ListedLayer> readListing(const std::string& path) {
  const std::vector<std::uint8_t> bytes = readBytes(path);
  std::istringstream text(std::string(bytes.begin(), bytes.end()));
  // The keys must stand on one line in this order, with blend_mode directly after opacity. The
  // groups are 1 name, 2 opacity, 3 blend, 4 left, 5 top and 6 png. Coordinates may be negative,
  // as a layer can start outside the canvas.
  const std::regex pattern(
      R"re("name": "([^"]*)".*"opacity": (\d+), "blend_mode": "(\w+)", "bbox_ltrb": \[(-?\d+), (-?\d+),.*"png": "([^"]*)")re");
  std::vector<ListedLayer> result;
  for (std::string line; std::getline(text, line);) {
    std::smatch match;
    // Lines that do not match, such as brackets or a layer without a quoted png path, are skipped
    // without an error. The captures are reordered here to suit the member order of ListedLayer,
    // so a change to that struct must be repeated in this initializer.
    if (std::regex_search(line, match, pattern))
      result.push_back({match[1], std::stoi(match[4]), std::stoi(match[5]), std::stoi(match[2]), match[3], match[6]});
  }
  return result;
}

TEST(PsdLoader, MergedImagesMatchTheReferences) {
  int documents = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kPsd + "psd-tools")) {
    if (entry.path().extension() != ".psd") continue;
    const std::string composite = kPsd + "psd-tools/expected/" + referenceStem(entry.path()) + ".composite.imagemagick.png";
    if (!std::filesystem::exists(composite)) continue;
    SCOPED_TRACE(entry.path().string());
    const std::vector<std::uint8_t> bytes = readBytes(entry.path().string());
    CPsdLoader loader;
    CSurface surface;
    // Big-endian header fields read straight from the file: 4 bytes of signature, 2 of version and
    // 6 reserved put the channel count at 12, height at 14, width at 18, depth at 22 and mode at
    // 24. The expectation thus does not depend on the loader's own parsing.
    const int depth = (bytes[22] << 8) | bytes[23];
    const int mode = (bytes[24] << 8) | bytes[25];
    if (depth != 8 || mode != 3) {
      // Anything but 8 bits per channel in mode 3 must be refused. These documents do not add to
      // the count checked at the end.
      EXPECT_TRUE(loadBytes(loader, &surface, bytes));
      continue;
    }
    ASSERT_FALSE(loadBytes(loader, &surface, bytes));
    const int channels = bytes[13];
    // Byte 13 is the low byte of the channel count. Three channels give format 1; otherwise the
    // picture has an alpha plane and format 2 is expected.
    EXPECT_EQ(surface.getFormat(), channels == 3 ? 1 : 2);
    int opaque = 0;
    EXPECT_EQ(opaqueColourDifference(toRgba(surface), readPngImage(composite), opaque), 0);
    ++documents;
  }
  // An exact count, so that a missing folder, a changed reference name or a skipped document fails
  // the test instead of leaving it with nothing to compare.
  EXPECT_EQ(documents, 44);
}

TEST(PsdLoader, LayersMatchTheReferences) {
  int compared = 0;
  int maskedDocuments = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kPsd + "psd-tools")) {
    if (entry.path().extension() != ".psd") continue;
    SCOPED_TRACE(entry.path().string());
    const std::vector<std::uint8_t> bytes = readBytes(entry.path().string());
    const LayersResult result = loadLayers(bytes);
    if (result.failed) {
      // User masks (and other depths and modes) are not read.
      EXPECT_TRUE(result.layers.empty());
      ++maskedDocuments;
      continue;
    }
    // The width is the four big-endian bytes from offset 18; the height comes before it, at 14.
    EXPECT_EQ(result.width, (bytes[18] << 24) | (bytes[19] << 16) | (bytes[20] << 8) | bytes[21]);
    for (const ListedLayer& listed : readListing(kPsd + "psd-tools/expected/" + referenceStem(entry.path()) + ".layers.json")) {
      SCOPED_TRACE(listed.name);
      // A name alone may occur more than once in a document, so the position has to agree too. The
      // first layer with all three values equal is taken.
      auto found = std::find_if(result.layers.begin(), result.layers.end(), [&](const auto& layer) {
        return layer.first == listed.name && layer.second->getX() == listed.left && layer.second->getY() == listed.top;
      });
      // Non-ASCII names are stored in a legacy encoding in the record.
      if (std::any_of(listed.name.begin(), listed.name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        continue;
      ASSERT_NE(found, result.layers.end());
      const ILayer& layer = *found->second;
      EXPECT_EQ(layer.getAlpha(), listed.opacity);
      // Only two blend words have a mode of their own here. Any other word in the listing, not
      // just the normal one, is expected to load as mode 0.
      const int mode = listed.blend == "SCREEN" ? 4 : listed.blend == "MULTIPLY" ? 2 : 0;
      EXPECT_EQ(layer.getLayerMode(), mode);
      EXPECT_EQ(coveredDifference(toRgba(*layer.getImage()), readPngImage(kPsd + "psd-tools/expected/" + listed.png)), 0);
      ++compared;
    }
  }
  // Both totals guard the early exits above: exactly seven documents may fail to load, and at
  // least 100 layers must really reach the pixel comparison.
  EXPECT_EQ(maskedDocuments, 7);
  EXPECT_GE(compared, 100);
}

TEST(PsdLoader, AgPsdLayersIncludingRawExtraChannelsAndLargeRle) {
  // lantern: raw channels plus a channel id 3 that is not kept; layers: an
  // empty layer between full ones; rle-fail: eight 1600 x 900 RLE layers.
  for (const char* name : {"lantern", "layers", "rle-fail", "background", "sai"}) {
    SCOPED_TRACE(name);
    const std::string folder = kPsd + "ag-psd/" + name + "/";
    // Unlike the psd-tools test there is no listing here: references are matched by index alone,
    // so layer-0.png belongs to the first entry and the order of the list is part of what is
    // tested.
    const LayersResult result = loadLayers(readBytes(folder + "src.psd"));
    ASSERT_FALSE(result.failed);
    int compared = 0;
    for (std::size_t i = 0; i < result.layers.size(); ++i) {
      const std::string reference = folder + "layer-" + std::to_string(i) + ".png";
      const ISurface& image = *result.layers[i].second->getImage();
      if (!std::filesystem::exists(reference)) {
        // An absent reference stands for a layer without pixels. It still takes up an index in the
        // list, which keeps the following file numbers in step.
        EXPECT_EQ(image.getWidth(), 0);
        continue;
      }
      // These references went through premultiplied pixels: colour is
      // exact only where the layer is opaque.
      const RgbaImage expected = readPngImage(reference);
      const RgbaImage actual = toRgba(image);
      ASSERT_EQ(actual.rgba.size(), expected.rgba.size());
      int worst = 0;
      for (std::size_t p = 0; p < expected.rgba.size(); p += 4) {
        // Alpha is compared for every pixel; the colour loop runs only at alpha 255 and is
        // otherwise given a length of 0.
        const int colours = expected.rgba[p + 3] == 255 ? 4 : 0;
        worst = std::max(worst, std::abs(expected.rgba[p + 3] - actual.rgba[p + 3]));
        for (int c = 0; c < colours; ++c) worst = std::max(worst, std::abs(expected.rgba[p + c] - actual.rgba[p + c]));
      }
      EXPECT_EQ(worst, 0) << i;
      ++compared;
    }
    EXPECT_GT(compared, 0);
  }
}

TEST(PsdLoader, RejectsOtherDepthsModesAndChannelCounts) {
  CPsdLoader loader;
  RecordingSurface surface;
  for (const char* file : {"psd-tools/colormodes/4x4_16bit_rgb.psd", "psd-tools/colormodes/4x4_8bit_grayscale.psd",
                           "ag-psd/indexed/src.psd", "ag-psd/grayscale/src.psd"}) {
    EXPECT_TRUE(loadBytes(loader, &surface, readBytes(kPsd + file))) << file;
    EXPECT_TRUE(loadLayers(readBytes(kPsd + file)).failed) << file;
  }
  // In order: five channels, 16-bit depth, mode 1, and two sizes too large to hold. The last one
  // is 32768 x 32768 x 4 = 2^32 bytes, which would wrap to 0 in 32-bit arithmetic and look like a
  // tiny picture.
  for (const auto& bad : {PsdBytes().header(5, 2, 2), PsdBytes().header(3, 2, 2, 16), PsdBytes().header(3, 2, 2, 8, 1),
                          PsdBytes().header(3, 100000, 100000), PsdBytes().header(4, 32768, 32768)}) {
    PsdBytes psd = bad;
    // An empty layer section, compression 0 and 64 bytes of planes. That is more than a 2 x 2
    // picture needs even at 16 bits (3 x 4 x 2 = 24), so the small documents are refused for their
    // header and not for lack of data.
    psd.u32(0).u16(0).raw(std::vector<std::uint8_t>(64, 0));
    EXPECT_TRUE(loadBytes(loader, &surface, psd.bytes));
  }
  // A sound 1 x 1 document except for its compression value of 2; only 0 (raw) and 1 (RLE) are
  // loaded in these tests.
  PsdBytes compression = PsdBytes().header(3, 1, 1);
  compression.u32(0).u16(2).u8(1).u8(2).u8(3);
  EXPECT_TRUE(loadBytes(loader, &surface, compression.bytes));
  EXPECT_TRUE(loadBytes(loader, nullptr, compression.bytes));
  // One recording surface served all the merged loads above, so zero creates means that each
  // refusal, the compression one included, came before any surface was created.
  EXPECT_EQ(surface.creates, 0);
}

TEST(PsdLoader, FlattenedRawAndRlePlanes) {
  // 2 x 2, planar R, G, B, A.
  PsdBytes raw = PsdBytes().header(4, 2, 2);
  raw.u32(0).u16(0).raw({1, 2, 3, 4, 10, 20, 30, 40, 100, 101, 102, 103, 0, 128, 254, 255});
  CPsdLoader loader;
  CSurface surface;
  ASSERT_FALSE(loadBytes(loader, &surface, raw.bytes));
  EXPECT_EQ(surface.getFormat(), 2);
  // Pixel 0 takes the first byte of each plane: 1, 10, 100 and alpha 0, giving 00 01 0A 64. The
  // colour has to survive under zero alpha.
  EXPECT_EQ(surface.getPixel(CPoint(0, 0)), 0x0001'0A64u);
  EXPECT_EQ(surface.getPixel(CPoint(1, 1)), 0xFF04'2867u);

  // 3 x 1, three channels: a repeat (header 254: 3 times), a literal run
  // (header 2: 3 bytes), and one row whose run goes past the row end.
  PsdBytes rle = PsdBytes().header(3, 3, 1);
  // After the compression word come the packed sizes of the rows, 2, 4 and 2 bytes, one per
  // channel as the picture has a single row. The last row's header 250 asks for 257 - 250 = 7
  // copies of 11, of which 3 fit.
  rle.u32(0).u16(1).u16(2).u16(4).u16(2).raw({254, 7, 2, 8, 9, 10, 250, 11});
  // The loader and surface from the raw case are used again, so a second load must replace the
  // size and the format of the first.
  ASSERT_FALSE(loadBytes(loader, &surface, rle.bytes));
  EXPECT_EQ(surface.getFormat(), 1);
  EXPECT_EQ(surface.getPixel(CPoint(0, 0)), 0xFF07'080Bu);
  EXPECT_EQ(surface.getPixel(CPoint(2, 0)), 0xFF07'0A0Bu);

  // Data ending inside the planes, a raw plane or a row count table cut
  // short: no picture, and the reason.
  PsdBytes cut = PsdBytes().header(3, 3, 1);
  // Red is complete in its 2 bytes, but green claims 9 and only 2 are left.
  cut.u32(0).u16(1).u16(2).u16(9).u16(9).raw({254, 7, 1, 5});
  // Throws away any reason left by an earlier load, so that the text read below belongs to this
  // one.
  takeImageProblem();
  EXPECT_TRUE(loadBytes(loader, &surface, cut.bytes));
  EXPECT_EQ(takeImageProblem(), "PSD picture of 3 x 1 refused: its pixel data ends part-way");
  // Without its last byte the alpha plane has 3 of its 4 values.
  raw.bytes.pop_back();
  EXPECT_TRUE(loadBytes(loader, &surface, raw.bytes));
  // Six bytes less removes the 4 data bytes and the third row size, so the table itself ends
  // early.
  EXPECT_TRUE(loadBytes(loader, &surface, std::vector<std::uint8_t>(cut.bytes.begin(), cut.bytes.end() - 6)));
}

TEST(PsdLoader, PackBitsRuns) {
  std::vector<std::uint8_t> row(200, 0);
  // Header 128 repeats the next byte 129 times.
  const std::vector<std::uint8_t> repeat = {128, 5};
  // Arguments are the packed data and its size, the target, the row length in pixels and the
  // stride in bytes. The result is the number of pixels written, here 257 - 128 = 129, and the
  // bytes after them stay as they were.
  EXPECT_EQ(unpackBitsRow(repeat.data(), repeat.size(), row.data(), 200, 1), 129);
  EXPECT_EQ(row[128], 5);
  EXPECT_EQ(row[129], 0);
  // Runs are cut at the row end and at the data end; stride steps pixels.
  std::vector<std::uint8_t> pixels(8 * 4, 0xEE);
  // 4 repeats of 1, then 5 literals of which 4 fit the row.
  const std::vector<std::uint8_t> runs = {253, 1, 4, 2, 3, 4, 5, 6};
  EXPECT_EQ(unpackBitsRow(runs.data(), runs.size(), pixels.data(), 8, 4), 8);
  EXPECT_EQ(pixels[4 * 3], 1);
  EXPECT_EQ(pixels[4 * 7], 5);
  // With stride 4 one channel of an interleaved pixel is written and its three neighbours are left
  // untouched.
  EXPECT_EQ(pixels[4 * 7 + 1], 0xEE);
  // Given only 4 input bytes, the repeat yields 4 pixels and the literal run finds a single byte:
  // 5 in all.
  EXPECT_EQ(unpackBitsRow(runs.data(), 4, pixels.data(), 8, 4), 5);
  const std::vector<std::uint8_t> dangling = {200};
  // A repeat header with no byte after it writes nothing.
  EXPECT_EQ(unpackBitsRow(dangling.data(), dangling.size(), pixels.data(), 8, 4), 0);
}

// A document with the given layer records and channel data.
std::vector<std::uint8_t> layeredDocument(int count, const std::function<void(PsdBytes&)>& records,
                                          const std::vector<std::uint8_t>& data) {
  // The canvas is 4 x 4 with three channels. `data` must hold the planes of all layers in record
  // order, each starting with its 2-byte compression word.
  PsdBytes psd = PsdBytes().header(3, 4, 4);
  // The outer block is the whole layer section and the inner one the layer info. Each length is
  // filled in after its body has run, so the callbacks may append any amount.
  psd.block([&](PsdBytes& section) {
    section.block([&](PsdBytes& info) {
      // The count is a signed 16-bit field; masking stores -2 as 0xFFFE.
      info.u16(count & 0xFFFF);
      records(info);
      info.raw(data);
    });
  });
  // The merged picture behind the layers: raw compression and 4 x 4 x 3 = 48 zero bytes, 50 bytes
  // in total.
  psd.u16(0).raw(std::vector<std::uint8_t>(48, 0));
  return psd.bytes;
}

TEST(PsdLoader, LayerRecordsGiveLayerProperties) {
  // Two layers (negative count): a 2 x 1 screen layer at (3, -1) with alpha
  // data that is all zero, and an empty multiply layer.
  const auto bytes = layeredDocument(
      -2,
      [](PsdBytes& records) {
        // The rectangle is given as top, left, bottom, right, so this is 2 wide and 1 high. Its
        // records carry data lengths of 0, so the load succeeds only if the raw plane sizes follow
        // from the rectangle.
        layerRecord(records, -1, 3, 0, 5, {-1, 0, 1, 2}, "scrn", 77, "abc");
        layerRecord(records, 0, 0, 0, 0, {-1, 0, 1, 2}, "mul ", 255, "empty");
      },
      {0, 0, 0, 0, /**/ 0, 0, 1, 2, /**/ 0, 0, 3, 4, /**/ 0, 0, 5, 6, /**/ 0, 0, 0, 0, 0, 0, 0, 0});
  const LayersResult result = loadLayers(bytes);
  ASSERT_FALSE(result.failed);
  // The size is that of the canvas, not of a layer.
  EXPECT_EQ(result.width, 4);
  ASSERT_EQ(result.layers.size(), 2u);
  EXPECT_EQ(result.layers[0].first, "abc");
  const ILayer& first = *result.layers[0].second;
  EXPECT_EQ(first.getX(), 3);
  EXPECT_EQ(first.getY(), -1);
  EXPECT_EQ(first.getAlpha(), 77);
  EXPECT_EQ(first.getLayerMode(), IDisplayObject::MODE_SCREEN);
  ASSERT_EQ(first.getImage()->getFormat(), 2);
  // No alpha anywhere: fully opaque.
  EXPECT_EQ(first.getImage()->getPixel(CPoint(0, 0)), 0xFF01'0305u);
  EXPECT_EQ(first.getImage()->getPixel(CPoint(1, 0)), 0xFF02'0406u);
  EXPECT_EQ(result.layers[1].first, "empty");
  EXPECT_EQ(result.layers[1].second->getLayerMode(), IDisplayObject::MODE_MULTIPLY);
  EXPECT_EQ(result.layers[1].second->getImage()->getWidth(), 0);

  // A document whose data ends early gives no layers at all.
  const LayersResult cut = loadLayers(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size()) - 60));
  // The 60 bytes removed are the 50 of the merged picture, the 8 of the empty layer's compression
  // words and the last 2 of the first layer, its blue pixels.
  EXPECT_TRUE(cut.failed);
  EXPECT_TRUE(cut.layers.empty());
}

TEST(PsdLoader, UnmattingIsAnOption) {
  // One 4 x 1 pixel row: alpha 0, 64, 128, 255 over grey 200 (matted).
  const auto bytes = layeredDocument(
      1, [](PsdBytes& records) { layerRecord(records, 0, 0, 1, 4, {-1, 0, 1, 2}, "norm", 255, "m"); },
      {0, 0, 0, 64, 128, 255, /**/ 0, 0, 200, 200, 200, 200, /**/ 0, 0, 200, 200, 200, 200, /**/ 0, 0, 200, 200, 10, 200});
  const LayersResult plain = loadLayers(bytes);
  ASSERT_FALSE(plain.failed);
  // Without the option the stored bytes come through unchanged: alpha 64 is 0x40 and grey 200 is
  // 0xC8.
  EXPECT_EQ(plain.layers[0].second->getImage()->getPixel(CPoint(1, 0)), 0x40C8'C8C8u);
  const LayersResult unmatted = loadLayers(bytes, true);
  ASSERT_FALSE(unmatted.failed);
  const ISurface& image = *unmatted.layers[0].second->getImage();
  // ((200 - 255) * 256) / 64 + 255 = 35; at alpha 128: 145; blue 10 at 128
  // would be negative: 0. Alpha 0 and 255 are left alone.
  EXPECT_EQ(image.getPixel(CPoint(0, 0)), 0x00C8'C8C8u);
  EXPECT_EQ(image.getPixel(CPoint(1, 0)), 0x4023'2323u);
  EXPECT_EQ(image.getPixel(CPoint(2, 0)), 0x8091'9100u);
  EXPECT_EQ(image.getPixel(CPoint(3, 0)), 0xFFC8'C8C8u);
}

TEST(PsdLoader, BadLayerDataFailsWithAnEmptyResult) {
  // Three raw planes of a 1 x 1 layer, each a compression word of 0 and the value 9. The last
  // check loads these same bytes, which ties the failures above it to the one thing each case
  // changes.
  const std::vector<std::uint8_t> pixels = {0, 0, 9, 0, 0, 9, 0, 0, 9};
  // A user mask channel.
  EXPECT_TRUE(loadLayers(layeredDocument(
                             1, [](PsdBytes& r) { layerRecord(r, 0, 0, 1, 1, {0, 1, 2, -2}, "norm", 255, "x"); }, pixels))
                  .failed);
  // An unknown compression.
  EXPECT_TRUE(loadLayers(layeredDocument(
                             1, [](PsdBytes& r) { layerRecord(r, 0, 0, 1, 1, {0, 1, 2}, "norm", 255, "x"); },
                             {0, 3, 9, 0, 0, 9, 0, 0, 9}))
                  .failed);
  // A huge layer fails before its surface is created.
  RecordingSurface probe;
  const LayersResult huge = loadLayers(layeredDocument(
      1, [](PsdBytes& r) { layerRecord(r, 0, 0, 100000, 100000, {0, 1, 2}, "norm", 255, "x"); }, pixels));
  EXPECT_TRUE(huge.failed);
  EXPECT_TRUE(huge.layers.empty());
  // A layer count far beyond the records.
  EXPECT_TRUE(loadLayers(layeredDocument(
                             30000, [](PsdBytes& r) { layerRecord(r, 0, 0, 1, 1, {0, 1, 2}, "norm", 255, "x"); }, pixels))
                  .failed);
  // The well-formed twin loads.
  EXPECT_FALSE(loadLayers(layeredDocument(
                              1, [](PsdBytes& r) { layerRecord(r, 0, 0, 1, 1, {0, 1, 2}, "norm", 255, "x"); }, pixels))
                   .failed);
}

TEST(PsdLoader, EveryTruncationOfARealFileFailsOrLoadsWhole) {
  const std::vector<std::uint8_t> bytes = readBytes(kPsd + "psd-tools/1layer.psd");
  CPsdLoader loader;
  for (std::size_t size = 0; size < bytes.size(); size += 5) {
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
    // A fresh surface for each length, so a width of 101 cannot be left over from an earlier cut.
    CSurface surface;
    // A cut may still load if it removes only bytes the loader does not need; then the picture
    // must have its full width.
    if (!loadBytes(loader, &surface, cut)) {
      EXPECT_EQ(surface.getWidth(), 101) << size;
    }
    const LayersResult result = loadLayers(cut);
    // Failure and an empty list must go together: no layers kept after a failure, and no success
    // that returns none.
    EXPECT_EQ(result.failed, result.layers.empty()) << size;
  }
}

}  // namespace
