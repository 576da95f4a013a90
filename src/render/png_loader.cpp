#include "render/png_loader.h"

#include <png.h>

#include <cstring>

#include "render/image_problem.h"
#include "render/memory_surface.h"
#include "render/pixel_format.h"
#include "storage/whole_file.h"

namespace {

constexpr png_alloc_size_t kMaxChunkBytes = 8000000;

// Where libpng takes its bytes from: the stream, or a memory copy of it.
struct CPngSource {
  CFile* stream = nullptr;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
};

void readBytes(png_structp png, png_bytep buffer, png_size_t count) {
  auto* source = static_cast<CPngSource*>(png_get_io_ptr(png));
  if (source->stream) {
    if (source->stream->read(buffer, count) != count) png_error(png, "unexpected end of file");
    return;
  }
  if (count > source->size - source->position) png_error(png, "unexpected end of data");
  std::memcpy(buffer, source->data + source->position, count);
  source->position += count;
}

// libpng's own messages are not the engine's: failures come back as results.
void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

struct CPngResult {
  std::vector<std::pair<std::string, std::string>> texts;
  bool surfaceLocked = false;
};

void collectTexts(png_structp png, png_infop info, CPngResult& result) {
  png_textp texts = nullptr;
  int count = 0;
  png_get_text(png, info, &texts, &count);
  for (int i = 0; i < count; ++i) {
    const png_text& text = texts[i];
    const std::size_t length = text.compression > 0 ? text.itxt_length : text.text_length;
    result.texts.emplace_back(text.key ? text.key : "", std::string(text.text ? text.text : "", text.text ? length : 0));
  }
}

// Sets the transformations for the colour type and depth; the surface format,
// or -1 for a combination that is not read.
int prepareTransforms(png_structp png, int colourType, int depth, bool hasTransparency) {
  const bool depth8or16 = depth == 8 || depth == 16;
  int format = -1;
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
      if (depth != 1 && depth != 2 && depth != 4 && !depth8or16) return -1;
      if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
      format = kPixelFormatGrey;
      break;
    case PNG_COLOR_TYPE_RGB:
      if (!depth8or16) return -1;
      format = kPixelFormatOpaque;
      break;
    case PNG_COLOR_TYPE_PALETTE:
      if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return -1;
      png_set_palette_to_rgb(png);
      if (hasTransparency) png_set_tRNS_to_alpha(png);
      format = hasTransparency ? kPixelFormatAlpha : kPixelFormatOpaque;
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      if (!depth8or16) return -1;
      png_set_gray_to_rgb(png);
      format = kPixelFormatAlpha;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      if (!depth8or16) return -1;
      format = kPixelFormatAlpha;
      break;
    default:
      return -1;
  }
  if (format == kPixelFormatOpaque) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  if (depth == 16) png_set_strip_16(png);
  if (format != kPixelFormatGrey) png_set_bgr(png);
  return format;
}

// libpng reports errors by longjmp: nothing with a destructor may live in
// this frame, and everything it must hand back goes through `result`.
bool decode(CPngSource& source, ISurface* surface, CPngResult& result) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  if (!png) return true;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (result.surfaceLocked) surface->unlock();
    result.surfaceLocked = false;
    return true;
  }
  // Sizes a surface cannot hold fail in the header, before any allocation.
  png_set_user_limits(png, CSurface::kMaxSide, CSurface::kMaxSide);
  // Ancillary chunks (and inflated texts) are held whole: a damaged length
  // must not become a huge allocation.
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_read_fn(png, &source, readBytes);
  png_read_info(png, info);
  collectTexts(png, info, result);
  if (!surface) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  const int width = static_cast<int>(png_get_image_width(png, info));
  const int height = static_cast<int>(png_get_image_height(png, info));
  if (refusePictureSize("PNG", width, height)) png_longjmp(png, 1);
  const int format = prepareTransforms(png, png_get_color_type(png, info), png_get_bit_depth(png, info),
                                       png_get_valid(png, info, PNG_INFO_tRNS) != 0);
  if (format < 0) png_longjmp(png, 1);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The rows go straight into the surface: they must be exactly its rows.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * static_cast<png_size_t>(bytesPerPixel(format)))
    png_longjmp(png, 1);
  // (The text is gone before the jump, which runs no destructor.)
  const bool refused = [&] {
    const std::string problem = CSurface::sizeProblem(width, height, format);
    if (!problem.empty()) setImageProblem("PNG picture refused: " + problem);
    return !problem.empty();
  }();
  if (refused) png_longjmp(png, 1);
  if (surface->create(width, height, format, 0) || surface->getWidth() != width || surface->getHeight() != height)
    png_longjmp(png, 1);
  surface->lock();
  result.surfaceLocked = true;
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < height; ++y) png_read_row(png, surface->getRow(y), nullptr);
  png_read_end(png, nullptr);
  surface->flush();
  surface->unlock();
  result.surfaceLocked = false;
  png_destroy_read_struct(&png, &info, nullptr);
  return false;
}

// Walks the chunk lengths up to IEND: libpng allocates a chunk's declared
// length before reading it, so a length beyond the end of the file (a
// damaged or hostile one) is refused here. True when one is.
bool hasChunkBeyondTheEnd(CFile& stream) {
  const long size = stream.getSize();
  if (size < 0) return true;
  for (long at = 8; at + 12 <= size;) {
    std::uint8_t header[8];
    if (stream.seek(at, CFile::kFromStart) != 0 || stream.read(header, 8) != 8) return true;
    const long length = (long{header[0]} << 24) | (long{header[1]} << 16) | (long{header[2]} << 8) | header[3];
    if (length > size - at - 12) return true;
    if (std::memcmp(header + 4, "IEND", 4) == 0) break;
    at += 12 + length;
  }
  return stream.seek(0, CFile::kFromStart) != 0;
}

}  // namespace

void CPng::getExtensions(std::vector<std::string>& extensions) const {
  extensions.insert(extensions.end(), {"png", "PNG"});
}

bool CPng::load(ISurface* surface, CFile& stream) {
  texts_.clear();
  std::uint8_t head[16];
  if (stream.read(head, sizeof head) != sizeof head) return true;
  static constexpr std::uint8_t kSignature[4] = {0x89, 'P', 'N', 'G'};
  if (std::memcmp(head, kSignature, 4) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return true;
  if (hasChunkBeyondTheEnd(stream)) return true;

  CPngSource source;
  std::vector<std::uint8_t> copy;
  if (readWholeStream_) {
    if (readWholeFile(stream, copy)) return true;
    source.data = copy.data();
    source.size = copy.size();
  } else {
    source.stream = &stream;
  }
  CPngResult result;
  const bool failed = decode(source, surface, result);
  for (auto& [keyword, text] : result.texts) texts_[keyword] = std::move(text);
  return failed;
}
