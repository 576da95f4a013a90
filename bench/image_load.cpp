// Loading a 1920x1080 PNG (with alpha) and JPEG through the engine's
// loader chain, from a game folder, beside decoding the same bytes from
// memory with libpng and libjpeg directly, in the same run.
// Counters: ms per picture, and x_raw = load time / raw decode time (the
// median of the raw decodes, measured once per run). "cached" asks the
// surface manager again for a picture it holds in its cache: no decode.

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/engine_image_loaders.h"
#include "render/image_loaders.h"
#include "render/memory_surface.h"
#include "render/png_writer.h"
#include "render/surface_manager.h"
#include "support/median_time.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using TClock = std::chrono::steady_clock;
using TBytes = std::vector<uint8_t>;

// Soft gradients with grain and a few flat, transparent and half-covered
// regions, compressing about as well as painted game art.
std::vector<uint32_t> artPixels() {
  std::vector<uint32_t> pixels(size_t{kWidth} * kHeight);
  std::mt19937 random(11);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t grain = random() & 7;
      const uint32_t b = (x * 255 / kWidth + grain) & 0xFF;
      const uint32_t g = (y * 255 / kHeight + grain) & 0xFF;
      const uint32_t r = ((x + y) / 12 + grain) & 0xFF;
      const int band = (x / 240 + y / 270) % 4;
      const uint32_t a = band == 0 ? 0 : band == 1 ? 255 : band == 2 ? 255 : (x * 7 + y) & 0xFF;
      pixels[size_t{kWidth} * y + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return pixels;
}

TBytes encodeJpeg(const std::vector<uint32_t>& pixels) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    auto* row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(&pixels[size_t{kWidth} * info.next_scanline]));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  TBytes bytes(out, out + size);
  std::free(out);
  return bytes;
}

TBytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), {});
}

// The game folder the loaders read from, made once: pic.png and pic.jpg.
struct CGame {
  std::filesystem::path folder;
  TBytes png;
  TBytes jpeg;

  CGame() {
    folder = std::filesystem::temp_directory_path() / ("velmora-bench-images-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<uint32_t> pixels = artPixels();
    if (writePng((folder / "pic.png").string(), pixels.data(), kWidth, kHeight, kWidth * 4, true))
      throw std::runtime_error("cannot write the benchmark picture");
    png = readFile(folder / "pic.png");
    jpeg = encodeJpeg(pixels);
    std::ofstream(folder / "pic.jpg", std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
    std::filesystem::current_path(folder);
  }
  ~CGame() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(folder, ignored);
  }
};

CGame& game() {
  static CGame made;
  return made;
}

// libpng straight from memory into B, G, R, A rows.
void decodePngRaw(const TBytes& bytes, std::vector<uint8_t>& out) {
  struct CSource {
    const TBytes* bytes;
    size_t at;
  } source{&bytes, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return;
  }
  png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t length) {
    auto* from = static_cast<CSource*>(png_get_io_ptr(p));
    if (from->at + length > from->bytes->size()) png_error(p, "short");
    std::memcpy(data, from->bytes->data() + from->at, length);
    from->at += length;
  });
  png_read_info(png, info);
  png_set_bgr(png);
  png_read_update_info(png, info);
  out.resize(size_t{kWidth} * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) png_read_row(png, out.data() + size_t{kWidth} * 4 * y, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
}

// libjpeg straight from memory into B, G, R, X rows.
void decodeJpegRaw(const TBytes& bytes, std::vector<uint8_t>& out) {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&info);
  out.resize(size_t{kWidth} * kHeight * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.data() + size_t{kWidth} * 4 * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
}

double rawSeconds(bool jpeg) {
  // The median passes over the first, cold decode.
  static const double seconds[2] = {
      medianSeconds(21, [] {
        std::vector<uint8_t> out;
        decodePngRaw(game().png, out);
      }),
      medianSeconds(21, [] {
        std::vector<uint8_t> out;
        decodeJpegRaw(game().jpeg, out);
      }),
  };
  return seconds[jpeg ? 1 : 0];
}

void report(benchmark::State& state, double seconds, bool jpeg) {
  const double perPicture = seconds / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["ms"] = perPicture * 1e3;
  state.counters["raw_ms"] = rawSeconds(jpeg) * 1e3;
  state.counters["x_raw"] = perPicture / rawSeconds(jpeg);
}

void BM_RawDecode(benchmark::State& state) {
  const bool jpeg = state.range(0) != 0;
  rawSeconds(jpeg);  // the picture files and the baseline are made before timing
  std::vector<uint8_t> out;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    if (jpeg) decodeJpegRaw(game().jpeg, out);
    else decodePngRaw(game().png, out);
    benchmark::DoNotOptimize(out.data());
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
  }
  report(state, seconds, jpeg);
}
BENCHMARK(BM_RawDecode)->ArgName("jpeg")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoaderChain(benchmark::State& state) {
  const bool jpeg = state.range(0) != 0;
  rawSeconds(jpeg);
  const auto loaders = makeEngineImageLoaders();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    CSurface surface;
    if (loaders->loadFile(&surface, jpeg ? "pic.jpg" : "pic.png") || surface.getWidth() != kWidth) {
      state.SkipWithError("the picture did not load");
      return;
    }
    benchmark::DoNotOptimize(surface.getRow(0));
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
  }
  report(state, seconds, jpeg);
}
BENCHMARK(BM_LoaderChain)->ArgName("jpeg")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A repeated lyc of a picture that is no longer shown: the cache answers.
void BM_CachedSurface(benchmark::State& state) {
  game();
  const auto loaders = makeEngineImageLoaders();
  int decodes = 0;
  CSurfaceManager surfaces([] { return std::make_shared<CSurface>(); },
                           [&](ISurface& surface, const std::string& name) {
                             ++decodes;
                             return loaders->loadFile(&surface, name);
                           },
                           64 << 20);
  surfaces.releaseSurface(surfaces.getSurface("pic.png"));
  for (auto _ : state) {
    auto surface = surfaces.getSurface("pic.png");
    benchmark::DoNotOptimize(surface.get());
    surfaces.releaseSurface(surface);
  }
  state.counters["decodes"] = decodes;
}
BENCHMARK(BM_CachedSurface)->Unit(benchmark::kMicrosecond);

}  // namespace
