#include "render/png_writer.h"

#include <png.h>

#include <cstdio>

#include "platform/files.h"

namespace {

// libpng reports errors by longjmp: nothing with a destructor may live in
// this frame.
bool encode(std::FILE* file, const uint32_t* pixels, int width, int height, int pitchBytes, bool withAlpha) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return true;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return true;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  // RGB output drops the fourth byte of each pixel.
  if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  const auto* rows = reinterpret_cast<const unsigned char*>(pixels);
  for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<size_t>(y) * static_cast<size_t>(pitchBytes));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return false;
}

}  // namespace

bool writePng(const std::string& path, const uint32_t* bgrx, int width, int height, int pitchBytes, bool withAlpha) {
  if (!bgrx || width <= 0 || height <= 0 || pitchBytes < width * 4) return true;
  // Only a file this call made is removed again on failure (never a
  // device or a file that was there before).
  bool existed = false;
  if (std::FILE* before = platform::openFile(path, "rb")) {
    existed = true;
    std::fclose(before);
  }
  std::FILE* file = platform::openFile(path, "wb");
  if (!file) return true;
  bool failed = encode(file, bgrx, width, height, pitchBytes, withAlpha);
  if (std::fclose(file) != 0) failed = true;
  if (failed && !existed) (void)platform::removeFile(path);  // the failure is reported either way
  return failed;
}
