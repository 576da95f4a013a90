#include "render/psd_loader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "scene/layer.h"
#include "render/graphics_renderer.h"
#include "render/image_problem.h"
#include "render/memory_surface.h"
#include "render/pixel_format.h"
#include "render/psd_packbits.h"
#include "storage/whole_file.h"

namespace {

constexpr int kCompressionRaw = 0;
constexpr int kCompressionRle = 1;

// Big-endian reads over the document held in memory. A read past the end
// yields zeros and sets `failed`.
struct CPsdCursor {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool failed = false;

  std::size_t remaining() const { return size - at; }
  bool has(std::size_t count) const { return count <= remaining(); }
  const std::uint8_t* take(std::size_t count) {
    if (!has(count)) {
      failed = true;
      at = size;
      return nullptr;
    }
    const std::uint8_t* bytes = data + at;
    at += count;
    return bytes;
  }
  void skip(std::size_t count) { take(count); }
  std::uint32_t u32() {
    const std::uint8_t* b = take(4);
    return b ? (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3] : 0;
  }
  std::uint16_t u16() {
    const std::uint8_t* b = take(2);
    return b ? static_cast<std::uint16_t>((b[0] << 8) | b[1]) : 0;
  }
  std::uint8_t u8() {
    const std::uint8_t* b = take(1);
    return b ? b[0] : 0;
  }
  bool matches(const char* text) {
    const std::uint8_t* b = take(4);
    return b && std::memcmp(b, text, 4) == 0;
  }
  // Skips a block given by its 4-byte length.
  void skipBlock() { skip(u32()); }
};

// The pixel byte a channel id goes to, or -1 for channels that are not kept.
int channelByte(int id) {
  if (id == -1) return 3;
  if (id >= 0 && id <= 2) return 2 - id;
  return -1;
}

// Where the planes of one image go: width x height pixels of 4 bytes in the
// surface (null surface: planes are read and dropped).
struct CPlaneTarget {
  CPlaneTarget(ISurface* pixels, int columns, int rows)
      : surface(columns > 0 && rows > 0 ? pixels : nullptr), width(columns), height(rows) {}
  ISurface* surface;
  int width;
  int height;
};

// Reads one raw plane. True when the data ends before it.
bool readRawPlane(CPsdCursor& cursor, const CPlaneTarget& target, int byte) {
  const std::size_t width = static_cast<std::size_t>(target.width);
  const std::uint8_t* plane = cursor.take(width * static_cast<std::size_t>(target.height));
  if (!plane) return true;
  if (!target.surface || byte < 0) return false;
  for (int y = 0; y < target.height; ++y) {
    std::uint8_t* row = target.surface->getRow(y) + byte;
    const std::uint8_t* source = plane + static_cast<std::size_t>(y) * width;
    for (std::size_t x = 0; x < width; ++x) row[x * 4] = source[x];
  }
  return false;
}

// Decodes the PackBits rows of one plane whose row byte counts are at
// `counts` (16-bit each). Counts beyond the data stop at the data end.
void readRlePlane(CPsdCursor& cursor, const std::uint8_t* counts, const CPlaneTarget& target, int byte) {
  for (int y = 0; y < target.height; ++y) {
    const std::size_t count = std::min<std::size_t>((counts[2 * y] << 8) | counts[2 * y + 1], cursor.remaining());
    const std::uint8_t* packed = cursor.take(count);
    if (target.surface && byte >= 0)
      unpackBitsRow(packed, count, target.surface->getRow(y) + byte, target.width, 4);
  }
}

struct CPsdHeader {
  int channels = 0;
  int width = 0;
  int height = 0;
};

// Signature to the start of the layer and mask section. True when the
// document is not one this loader reads.
bool readHeader(CPsdCursor& cursor, CPsdHeader& header) {
  if (!cursor.matches("8BPS")) return true;
  cursor.skip(8);
  header.channels = cursor.u16();
  const std::uint32_t height = cursor.u32();
  const std::uint32_t width = cursor.u32();
  const int depth = cursor.u16();
  const int mode = cursor.u16();
  cursor.skipBlock();  // colour mode data
  cursor.skipBlock();  // image resources
  if (cursor.failed || depth != 8 || mode != 3) return true;
  // Larger documents cannot be held by a surface; refuse before reading on.
  if (width > static_cast<std::uint32_t>(CSurface::kMaxSide) || height > static_cast<std::uint32_t>(CSurface::kMaxSide))
    return true;
  if (refusePictureSize("PSD", width, height)) return true;
  header.width = static_cast<int>(width);
  header.height = static_cast<int>(height);
  return false;
}

bool fitsASurface(long long width, long long height) {
  return width >= 0 && height >= 0 && width <= CSurface::kMaxSide && height <= CSurface::kMaxSide &&
         width * height * 4 <= CSurface::kMaxByteSize;
}

// The fewest bytes a layer plane of width x height can be stored in: raw,
// or PackBits with its row counts and at most 128 pixels from every two
// bytes.
std::size_t minimumPlaneBytes(std::size_t width, std::size_t height) {
  return std::min(width * height, height * 2 + height * ((width + 127) / 128) * 2);
}

// The bytes of `rows` PackBits rows of `width` pixels at the cursor: the
// table of row counts and the rows it counts, each at least the two bytes
// of every run of 128 pixels that a row of that width needs. SIZE_MAX when
// the table itself is not there.
std::size_t packedPlanesBytes(const CPsdCursor& cursor, std::size_t rows, int width) {
  if (!cursor.has(rows * 2)) return SIZE_MAX;
  const std::uint8_t* counts = cursor.data + cursor.at;
  const std::size_t fewest = (static_cast<std::size_t>(width) + 127) / 128 * 2;
  std::size_t total = rows * 2;
  for (std::size_t row = 0; row < rows; ++row)
    total += std::max<std::size_t>((std::size_t{counts[2 * row]} << 8) | counts[2 * row + 1], fewest);
  return total;
}

std::vector<std::uint8_t> readAll(CFile& stream) {
  std::vector<std::uint8_t> bytes;
  if (stream.seek(0, CFile::kFromStart) != 0) return bytes;
  if (readWholeFile(stream, bytes)) return {};  // no memory for it: nothing to decode
  return bytes;
}

struct CLayerRecord {
  std::shared_ptr<ILayer> layer;
  std::shared_ptr<ISurface> surface;
  int width = 0;
  int height = 0;
  std::vector<int> channelIds;
  std::string name;
};

// One layer record; true when it cannot be read or has a user mask.
// `promised` adds up the fewest pixel bytes of the records read so far; a
// record whose pixels cannot fit in the rest of the document is refused
// before its surface is made.
bool readLayerRecord(CPsdCursor& cursor, CLayerRecord& record, IGraphicsRenderer& renderer, std::size_t& promised) {
  record.layer = renderer.createLayer();
  record.surface = renderer.createSurface();
  if (!record.layer || !record.surface) return true;
  record.layer->setImage(record.surface);
  const auto top = static_cast<std::int32_t>(cursor.u32());
  const auto left = static_cast<std::int32_t>(cursor.u32());
  const auto bottom = static_cast<std::int32_t>(cursor.u32());
  const auto right = static_cast<std::int32_t>(cursor.u32());
  const long long width = static_cast<long long>(right) - left;
  const long long height = static_cast<long long>(bottom) - top;
  const int channels = cursor.u16();
  if (cursor.failed) return true;
  record.layer->setX(left);
  record.layer->setY(top);
  // Empty and inverted rectangles hold no pixels (group markers), but their
  // channels still store a compression word and, with PackBits, one count per
  // row.
  if (!fitsASurface(std::max(0LL, width), std::max(0LL, height))) return true;
  record.width = static_cast<int>(std::max(0LL, width));
  record.height = static_cast<int>(std::max(0LL, height));
  promised += static_cast<std::size_t>(channels) *
              (2 + minimumPlaneBytes(static_cast<std::size_t>(record.width), static_cast<std::size_t>(record.height)));
  if (!cursor.has(promised)) return true;
  if (record.width > 0 && record.height > 0) {
    const int format = channels == 3 ? kPixelFormatOpaque : kPixelFormatAlpha;
    if (record.surface->create(record.width, record.height, format, 0)) return true;
    record.surface->clear();
  }
  for (int i = 0; i < channels; ++i) {
    const int id = static_cast<std::int16_t>(cursor.u16());
    cursor.skip(4);  // data length: the data is read by its compression
    if (id == -2) return true;
    record.channelIds.push_back(id);
  }
  cursor.skip(4);  // signature
  const std::uint8_t* key = cursor.take(4);
  if (key && std::memcmp(key, "scrn", 4) == 0) record.layer->setLayerMode(IDisplayObject::MODE_SCREEN);
  if (key && std::memcmp(key, "mul ", 4) == 0) record.layer->setLayerMode(IDisplayObject::MODE_MULTIPLY);
  record.layer->setAlpha(cursor.u8());
  cursor.skip(3);  // clipping, flags, filler
  const std::uint32_t extraLength = cursor.u32();
  const std::size_t extraStart = cursor.at;
  cursor.skipBlock();  // layer mask data
  cursor.skipBlock();  // blending ranges
  const std::size_t nameLength = cursor.u8();
  const std::uint8_t* name = cursor.take(nameLength);
  if (name) record.name.assign(reinterpret_cast<const char*>(name), nameLength);
  // The additional information blocks fill the rest of the extra data.
  if (cursor.failed || extraStart + extraLength < cursor.at) return true;
  cursor.skip(extraStart + extraLength - cursor.at);
  return cursor.failed;
}

// Pixel data of one layer; true when it is cut short or uses an unknown
// compression.
bool readLayerPixels(CPsdCursor& cursor, CLayerRecord& record) {
  const CPlaneTarget target(record.surface.get(), record.width, record.height);
  if (target.surface) target.surface->lock();
  bool failed = false;
  for (int id : record.channelIds) {
    const int compression = cursor.u16();
    if (compression == kCompressionRaw) {
      failed = readRawPlane(cursor, target, channelByte(id));
    } else if (compression == kCompressionRle) {
      const std::uint8_t* counts = cursor.take(static_cast<std::size_t>(record.height) * 2);
      failed = counts == nullptr;
      if (counts) readRlePlane(cursor, counts, target, channelByte(id));
    } else {
      failed = true;
    }
    if (failed || cursor.failed) break;
  }
  if (target.surface) target.surface->unlock();
  return failed || cursor.failed;
}

void unmatte(std::uint8_t* pixel) {
  const int alpha = pixel[3];
  if (alpha == 0 || alpha == 255) return;
  for (int i = 0; i < 3; ++i) pixel[i] = static_cast<std::uint8_t>(std::clamp((pixel[i] - 255) * 256 / alpha + 255, 0, 255));
}

void finishLayerPixels(CLayerRecord& record, bool unmatteOn) {
  ISurface* surface = record.surface.get();
  if (record.width <= 0 || record.height <= 0) return;
  surface->lock();
  bool anyAlpha = false;
  for (int y = 0; y < record.height && !anyAlpha; ++y) {
    const std::uint8_t* row = surface->getRow(y);
    for (int x = 0; x < record.width && !anyAlpha; ++x) anyAlpha = row[x * 4 + 3] != 0;
  }
  const int channels = static_cast<int>(record.channelIds.size());
  for (int y = 0; y < record.height; ++y) {
    std::uint8_t* row = surface->getRow(y);
    for (int x = 0; x < record.width; ++x) {
      if (!anyAlpha || channels == 3)
        row[x * 4 + 3] = 255;
      else if (channels == 4 && unmatteOn)
        unmatte(row + x * 4);
    }
  }
  surface->flush();
  surface->unlock();
}

}  // namespace

void CPsdLoader::getExtensions(std::vector<std::string>& extensions) const {
  extensions.insert(extensions.end(), {"psd", "PSD"});
}

bool CPsdLoader::load(ISurface* surface, CFile& stream) {
  if (!surface) return true;
  const std::vector<std::uint8_t> bytes = readAll(stream);
  CPsdCursor cursor{bytes.data(), bytes.size()};
  CPsdHeader header;
  if (readHeader(cursor, header) || (header.channels != 3 && header.channels != 4)) return true;
  cursor.skipBlock();  // layer and mask information
  const int compression = cursor.u16();
  if (cursor.failed || (compression != kCompressionRaw && compression != kCompressionRle)) return true;
  // Every plane must be there before pixels are asked for: a document cut
  // part-way never makes a picture, whatever its header promises.
  const std::size_t planeRows = static_cast<std::size_t>(header.channels) * static_cast<std::size_t>(header.height);
  if (!cursor.has(compression == kCompressionRaw ? planeRows * static_cast<std::size_t>(header.width)
                                                 : packedPlanesBytes(cursor, planeRows, header.width))) {
    setImageProblem("PSD picture of " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                    " refused: its pixel data ends part-way");
    return true;
  }
  const int format = header.channels == 3 ? kPixelFormatOpaque : kPixelFormatAlpha;
  if (surface->create(header.width, header.height, format, 0) || surface->getWidth() != header.width ||
      surface->getHeight() != header.height)
    return true;
  surface->lock();
  surface->fill(0xFF000000u);
  const CPlaneTarget target(surface, header.width, header.height);
  const std::uint8_t* counts = compression == kCompressionRle ? cursor.take(planeRows * 2) : nullptr;
  for (int channel = 0; channel < header.channels; ++channel) {
    if (counts)
      readRlePlane(cursor, counts + static_cast<std::size_t>(channel) * static_cast<std::size_t>(header.height) * 2, target,
                   channelByte(channel == 3 ? -1 : channel));
    else
      readRawPlane(cursor, target, channelByte(channel == 3 ? -1 : channel));
  }
  surface->flush();
  surface->unlock();
  return false;
}

bool CPsdLoader::loadLayers(TLayerList& layers, int& width, int& height, CFile& stream, IGraphicsRenderer& renderer) {
  layers.clear();
  const std::vector<std::uint8_t> bytes = readAll(stream);
  CPsdCursor cursor{bytes.data(), bytes.size()};
  CPsdHeader header;
  if (readHeader(cursor, header)) return true;
  width = header.width;
  height = header.height;
  cursor.u32();  // layer and mask section length
  const std::uint32_t layerInfoLength = cursor.u32();
  if (cursor.failed) return true;
  // A document saved without layers has an empty layer info block.
  if (layerInfoLength == 0) return false;
  const int count = std::abs(static_cast<int>(static_cast<std::int16_t>(cursor.u16())));
  if (cursor.failed) return true;
  std::vector<CLayerRecord> records(static_cast<std::size_t>(count));
  std::size_t promised = 0;
  for (auto& record : records)
    if (readLayerRecord(cursor, record, renderer, promised)) return true;
  for (auto& record : records) {
    if (readLayerPixels(cursor, record)) return true;
    finishLayerPixels(record, unmatte_);
  }
  for (auto& record : records) layers.emplace_back(std::move(record.name), std::move(record.layer));
  return false;
}
