/*
 * Encodes a pixel buffer as a PNG held in a string, which libpng fills through the append()
 * callback.
 */
#include "font/png_bytes.h"

#include <png.h>

#include <vector>

namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void noFlush(png_structp) {}

}  // namespace

std::string pngBytes(const std::uint8_t* pixels, int width, int height, bool bgra) {
  std::string out;
  if (width <= 0 || height <= 0) return out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  const int pitch = width * (bgra ? 4 : 1);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  // The rows point into the caller's pixels without copying them; the cast only satisfies libpng's
  // signature.
  for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(pixels + static_cast<std::ptrdiff_t>(y) * pitch);
  // An error in a later libpng call jumps back here, so this branch frees the structures for all
  // of them. `rows` is built before it, so the jump skips no destructor.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return std::string();
  }
  png_set_write_fn(png, &out, append, noFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               bgra ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Has libpng swap blue and red while writing, which leaves the caller's buffer unchanged.
  if (bgra) png_set_bgr(png);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
