/*
 * Encodes pixel rows as 8-bit PNG into a growing memory sink, and can then save that sink to a
 * file. Both writePng overloads describe their pixels in a CRows and go through encodeWithText to
 * encode, where libpng pushes its output into the sink piece by piece. The surface overload leaves
 * the bytes in the caller's sink; the path overload opens its file for writing only once encoding
 * has succeeded. Results follow the loaders: true means failure.
 */
#include "render/png_writer.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "render/pixel_format.h"
#include "render/surface.h"

namespace {

// Borrows the pixels, which must stay valid until encode returns.
struct CRows {
  const uint8_t* first = nullptr;
  size_t pitch = 0;
  int width = 0;
  int height = 0;
  int colourType = PNG_COLOR_TYPE_RGB;
  // Four bytes a pixel in memory, of which RGB keeps three.
  bool fourBytes = true;
};

void appendToSink(png_structp png, png_bytep data, png_size_t length) {
  static_cast<CPngSink*>(png_get_io_ptr(png))->append(data, length);
}

// Needed although it is empty: given a null flush function, libpng falls back to its own, which
// treats the io pointer as a FILE*.
void flushNothing(png_structp) {}

// libpng reports errors by longjmp: nothing with a destructor may live in
// this frame. The text entries are handed over as prepared C strings.
bool encode(const CRows& rows, CPngSink& sink, int level, png_text* texts, int textCount) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return true;
  png_infop info = png_create_info_struct(png);
  // Any libpng error below lands here; the sink then keeps whatever was appended before it.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return true;
  }
  png_set_write_fn(png, &sink, appendToSink, flushNothing);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // Any negative level becomes -1, zlib's default; levels above 9 become 9.
  png_set_compression_level(png, level < 0 ? -1 : std::min(level, 9));
  png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width), static_cast<png_uint_32>(rows.height), 8,
               rows.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (textCount > 0) png_set_text(png, info, texts, textCount);
  png_write_info(png, info);
  // Memory holds blue first, PNG wants red first. Grey rows have one byte per pixel and nothing to
  // swap.
  if (rows.colourType != PNG_COLOR_TYPE_GRAY) png_set_bgr(png);
  // RGB output drops the fourth byte of each pixel.
  if (rows.colourType == PNG_COLOR_TYPE_RGB && rows.fourBytes) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < rows.height; ++y) png_write_row(png, rows.first + static_cast<size_t>(y) * rows.pitch);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return false;
}

// Owns the entry vector outside the frame that longjmp may leave. The entries point into the map's
// strings, so nothing is copied.
bool encodeWithText(const CRows& rows, CPngSink& sink, int level, const std::map<std::string, std::string>& text) {
  std::vector<png_text> entries;
  for (const auto& [key, value] : text) {
    png_text entry{};
    entry.compression = PNG_TEXT_COMPRESSION_NONE;
    entry.key = const_cast<char*>(key.c_str());
    entry.text = const_cast<char*>(value.c_str());
    entry.text_length = value.size();
    entries.push_back(entry);
  }
  return encode(rows, sink, level, entries.data(), static_cast<int>(entries.size()));
}

}  // namespace

void CPngSink::append(const uint8_t* data, size_t size) {
  // The size of bytes_ is the capacity; used_ counts the bytes written. Doubling keeps regrowth
  // rare: 8 bytes into an empty sink grow it 1, 2, 4, 8, and 5 more make it 16.
  if (bytes_.size() - used_ < size) {
    size_t capacity = std::max<size_t>(bytes_.size(), 1);
    while (capacity - used_ < size) capacity *= 2;
    std::vector<uint8_t> grown(capacity);
    std::memcpy(grown.data(), bytes_.data(), used_);
    bytes_.swap(grown);
  }
  std::memcpy(bytes_.data() + used_, data, size);
  used_ += size;
}

bool writePng(const ISurface& surface, CPngSink& sink, int level, const std::map<std::string, std::string>& text) {
  CRows rows;
  rows.first = surface.getRow(0);
  rows.width = surface.getWidth();
  rows.height = surface.getHeight();
  if (!rows.first || rows.width <= 0 || rows.height <= 0) return true;
  const int format = surface.getFormat();
  rows.pitch = static_cast<size_t>(surface.getPitch());
  rows.fourBytes = format != kPixelFormatGrey;
  rows.colourType = format == kPixelFormatGrey    ? PNG_COLOR_TYPE_GRAY
                    : format == kPixelFormatAlpha ? PNG_COLOR_TYPE_RGB_ALPHA
                                                  : PNG_COLOR_TYPE_RGB;
  return encodeWithText(rows, sink, level, text);
}

// Closes the file even after a short write. Buffered bytes may only reach the disk in fclose, so
// its result counts too.
bool writeSinkAndClose(const CPngSink& sink, std::FILE* file) {
  bool failed = std::fwrite(sink.data(), 1, sink.size(), file) != sink.size();
  if (std::fclose(file) != 0) failed = true;
  return failed;
}

bool writePng(const std::string& path, const uint32_t* bgrx, int width, int height, int pitchBytes, bool withAlpha) {
  if (!bgrx || width <= 0 || height <= 0 || pitchBytes < width * 4) return true;
  CRows rows;
  rows.first = reinterpret_cast<const uint8_t*>(bgrx);
  rows.pitch = static_cast<size_t>(pitchBytes);
  rows.width = width;
  rows.height = height;
  rows.colourType = withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  CPngSink sink;
  if (encodeWithText(rows, sink, -1, {})) return true;
  // Only a file this call made is removed again on failure (never a
  // device or a file that was there before).
  bool existed = false;
  // Must run before the "wb" open, which creates a missing file and empties an existing one.
  if (std::FILE* before = platform::openFile(path, "rb")) {
    existed = true;
    std::fclose(before);
  }
  std::FILE* file = platform::openFile(path, "wb");
  if (!file) return true;
  const bool failed = writeSinkAndClose(sink, file);
  if (failed && !existed) (void)platform::removeFile(path);  // the failure is reported either way
  return failed;
}
