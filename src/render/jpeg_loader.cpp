#include "render/jpeg_loader.h"

#include <csetjmp>
#include <cstdio>
#include <string>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/shared_library.h"
#include "render/image_problem.h"
#include "render/memory_surface.h"
#include "render/pixel_format.h"
#include "storage/whole_file.h"

namespace {

// Working memory libjpeg may take for one picture (progressive pictures
// keep all coefficients); beyond it the decode fails instead of swapping.
constexpr long kMaxDecoderMemory = 256L << 20;
// The largest picture decoded at all, whatever the surfaces could hold.
constexpr int kMaxPictureSide = 16384;

struct CJpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg, opened the first time a JPEG picture is decoded.
struct CJpegApi {
  decltype(&jpeg_std_error) stdError;
  decltype(&jpeg_CreateDecompress) createDecompress;
  decltype(&jpeg_destroy_decompress) destroyDecompress;
  decltype(&jpeg_mem_src) memorySource;
  decltype(&jpeg_read_header) readHeader;
  decltype(&jpeg_start_decompress) startDecompress;
  decltype(&jpeg_read_scanlines) readScanlines;
  decltype(&jpeg_finish_decompress) finishDecompress;
};

const CJpegApi* jpegApi() {
  static platform::CSharedLibrary library("libjpeg.so.62", "JPEG pictures");
  static const CJpegApi api = {VELMORA_LIBRARY_FUNCTION(library, jpeg_std_error),
                               VELMORA_LIBRARY_FUNCTION(library, jpeg_CreateDecompress),
                               VELMORA_LIBRARY_FUNCTION(library, jpeg_destroy_decompress),
                               VELMORA_LIBRARY_FUNCTION(library, jpeg_mem_src),
                               VELMORA_LIBRARY_FUNCTION(library, jpeg_read_header),
                               VELMORA_LIBRARY_FUNCTION(library, jpeg_start_decompress),
                               VELMORA_LIBRARY_FUNCTION(library, jpeg_read_scanlines),
                               VELMORA_LIBRARY_FUNCTION(library, jpeg_finish_decompress)};
  if (!library.complete()) {
    setImageProblem("JPEG pictures cannot be decoded: " + library.error());
    return nullptr;
  }
  return &api;
}

void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<CJpegErrors*>(info->err)->jump, 1); }
// Warnings (a damaged but decodable picture) are not the engine's messages.
void onMessage(j_common_ptr) {}

bool startsWithSoi(const std::uint8_t* data, std::size_t size) {
  return data && size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
}

// What one decode needs handed in and out across the longjmp: nothing with a
// destructor lives in the frame of decodePicture.
struct CJpegJob {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  // Colour pictures wanted as BGRX; grey ones as one byte per pixel.
  bool wantGrey = false;
  int width = 0;
  int height = 0;
  int components = 0;
};

// Every MCU of a Huffman-coded picture costs at least one bit, in every
// scan: a header that declares more MCUs than its data has bits describes
// a picture that is not there.
std::size_t fewestHuffmanBytes(const jpeg_decompress_struct& info) {
  const auto factor = [](int value) { return static_cast<std::size_t>(value < 1 ? 1 : value > 4 ? 4 : value); };
  const std::size_t mcuWidth = 8 * factor(info.max_h_samp_factor);
  const std::size_t mcuHeight = 8 * factor(info.max_v_samp_factor);
  const std::size_t mcus = ((info.image_width + mcuWidth - 1) / mcuWidth) * ((info.image_height + mcuHeight - 1) / mcuHeight);
  return mcus / 8;
}

void refuse(const CJpegJob& job, const std::string& why) {
  setImageProblem("JPEG picture of " + std::to_string(job.width) + " x " + std::to_string(job.height) +
                  " refused: " + why);
}

// Decodes job's picture into the rows the target hands out. The target's
// begin sees the picture's size and components and may refuse (true).
template <class TTarget>
bool decodePicture(CJpegJob& job, TTarget& target) {
  const CJpegApi* api = jpegApi();
  if (!api) return true;
  jpeg_decompress_struct info;
  CJpegErrors errors;
  info.err = api->stdError(&errors.manager);
  errors.manager.error_exit = onError;
  errors.manager.output_message = onMessage;
  if (setjmp(errors.jump)) {
    api->destroyDecompress(&info);
    target.abandon();
    return true;
  }
  api->createDecompress(&info, JPEG_LIB_VERSION, sizeof(info));
  info.mem->max_memory_to_use = kMaxDecoderMemory;
  api->memorySource(&info, job.data, static_cast<unsigned long>(job.size));
  if (api->readHeader(&info, TRUE) != JPEG_HEADER_OK) std::longjmp(errors.jump, 1);
  job.components = info.num_components;
  job.width = static_cast<int>(info.image_width);
  job.height = static_cast<int>(info.image_height);
  if (job.width <= 0 || job.height <= 0) std::longjmp(errors.jump, 1);
  if (job.width > kMaxPictureSide || job.height > kMaxPictureSide) {
    refuse(job, "larger than " + std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide));
    std::longjmp(errors.jump, 1);
  }
  if (refusePictureSize("JPEG", job.width, job.height)) std::longjmp(errors.jump, 1);
  if (!info.arith_code && job.size < fewestHuffmanBytes(info)) {
    refuse(job, "more picture than its " + std::to_string(job.size) + " bytes can hold");
    std::longjmp(errors.jump, 1);
  }
  if (info.num_components == 1) {
    info.out_color_space = JCS_GRAYSCALE;
  } else if (info.num_components == 3 && !job.wantGrey) {
    info.out_color_space = JCS_EXT_BGRX;
  } else {
    std::longjmp(errors.jump, 1);
  }
  api->startDecompress(&info);
  if (static_cast<int>(info.output_width) != job.width || static_cast<int>(info.output_height) != job.height)
    std::longjmp(errors.jump, 1);
  if (target.begin(job)) std::longjmp(errors.jump, 1);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = target.row(static_cast<int>(info.output_scanline));
    api->readScanlines(&info, &row, 1);
  }
  api->finishDecompress(&info);
  api->destroyDecompress(&info);
  return false;
}

// Decodes into the surface rows.
struct CSurfaceTarget {
  ISurface* surface;
  bool withAlpha;
  // The alpha picture's size, which the main picture must have.
  int alphaWidth;
  int alphaHeight;
  bool locked = false;
  bool begin(const CJpegJob& job) {
    if (withAlpha && (job.components == 1 || job.width != alphaWidth || job.height != alphaHeight)) return true;
    const int format = job.components == 1 ? kPixelFormatGrey : withAlpha ? kPixelFormatAlpha : kPixelFormatOpaque;
    if (surface->create(job.width, job.height, format, 0) || surface->getWidth() != job.width ||
        surface->getHeight() != job.height)
      return true;
    surface->lock();
    locked = true;
    return false;
  }
  JSAMPROW row(int y) { return surface->getRow(y); }
  void abandon() {
    if (locked) surface->unlock();
    locked = false;
  }
};

// Decodes a grey picture into a width x height byte buffer.
struct CGreyTarget {
  std::vector<std::uint8_t>* buffer;
  int width = 0;
  bool begin(const CJpegJob& job) {
    const long long pixels = static_cast<long long>(job.width) * job.height;
    // No larger than the alpha channel of a surface that can exist.
    if (job.components != 1 || pixels > CSurface::kMaxByteSize / 4) return true;
    width = job.width;
    buffer->resize(static_cast<std::size_t>(job.width) * static_cast<std::size_t>(job.height));
    return false;
  }
  JSAMPROW row(int y) { return buffer->data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
  void abandon() {}
};

}  // namespace

void CJpg::getExtensions(std::vector<std::string>& extensions) const {
  extensions.insert(extensions.end(), {"jpg", "jpeg", "JPG", "JPEG"});
}

bool CJpg::load(ISurface* surface, CFile& stream) {
  if (!surface) return true;
  std::vector<std::uint8_t> data;
  if (readWholeFile(stream, data) || data.size() < 2) return true;
  return decode(surface, data.data(), data.size());
}

bool CJpg::decode(ISurface* surface, const std::uint8_t* data, std::size_t size, const std::uint8_t* alphaData,
                  std::size_t alphaSize) {
  if (!surface || !startsWithSoi(data, size)) return true;
  const bool withAlpha = alphaData != nullptr;
  CJpegJob alphaJob;
  if (withAlpha) {
    if (!startsWithSoi(alphaData, alphaSize)) return true;
    alphaJob.data = alphaData;
    alphaJob.size = alphaSize;
    alphaJob.wantGrey = true;
    CGreyTarget grey{&alphaScratch_};
    if (decodePicture(alphaJob, grey)) return true;
  }
  CJpegJob job;
  job.data = data;
  job.size = size;
  CSurfaceTarget target{surface, withAlpha, alphaJob.width, alphaJob.height};
  if (decodePicture(job, target)) return true;
  if (withAlpha) {
    for (int y = 0; y < job.height; ++y) {
      std::uint8_t* row = surface->getRow(y);
      const std::uint8_t* alpha = alphaScratch_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(job.width);
      for (int x = 0; x < job.width; ++x) row[x * 4 + 3] = alpha[x];
    }
  }
  surface->flush();
  surface->unlock();
  return false;
}
