// Rendering 5 000 distinct CJK glyphs at 24 px into the atlas through the
// engine's font renderer (system font kind, IPA Gothic), then looking the
// same glyphs up again from the glyph cache.
// Counters: glyphs per second, and the ratio to a baseline measured in the
// same run: x_freetype = engine first-time time / FreeType's own load and
// render of the same glyphs; x_hash = cached lookup time / a plain hash-map
// lookup of 5 000 integer keys.

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/system_fonts.h"
#include "render/memory_surface.h"
#include "support/median_time.h"
#include "text/font_renderer.h"
#include "text/system_font.h"

namespace {

constexpr int kGlyphs = 5000;
constexpr std::uint8_t kSize = 24;

// The first 5 000 CJK ideographs the face has.
std::vector<std::uint16_t> cjkCodes(const std::string& file) {
  std::vector<std::uint16_t> codes;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, file.c_str(), 0, &face)) return codes;
  for (std::uint32_t c = 0x4E00; c < 0xA000 && codes.size() < kGlyphs; ++c)
    if (FT_Get_Char_Index(face, c)) codes.push_back(static_cast<std::uint16_t>(c));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return codes;
}

double freetypeSeconds(const std::string& file, const std::vector<std::uint16_t>& codes) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Init_FreeType(&library);
  FT_New_Face(library, file.c_str(), 0, &face);
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, kSize * 64, 0, 0};
  FT_Request_Size(face, &request);
  const double seconds = medianSeconds(3, [&] {
    for (std::uint16_t code : codes) {
      FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  });
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return seconds;
}

double hashSeconds(const std::vector<std::uint16_t>& codes) {
  std::unordered_map<std::uint32_t, std::uint64_t> map;
  for (std::uint16_t code : codes) map[code] = code;
  return medianSeconds(41, [&] {
    for (std::uint16_t code : codes) benchmark::DoNotOptimize(map.find(code));
  });
}

std::unique_ptr<CFontRenderer> makeRenderer() {
  std::vector<std::unique_ptr<CFont>> fonts;
  fonts.push_back(std::make_unique<CSystemFont>());
  auto renderer = std::make_unique<CFontRenderer>(std::move(fonts), [] { return std::make_shared<CSurface>(); });
  renderer->setEncoding(2);
  if (renderer->setFont("IPAGothic", 128, kSize, false, false, false, false, false)) return nullptr;
  return renderer;
}

struct Setup {
  std::string file;
  std::vector<std::uint16_t> codes;
  std::unique_ptr<CFontRenderer> renderer;
};

Setup& setup() {
  static Setup shared = [] {
    Setup s;
    if (auto face = platform::findFontFamily("IPAGothic")) s.file = face->file;
    s.codes = cjkCodes(s.file);
    s.renderer = makeRenderer();
    return s;
  }();
  return shared;
}

void BM_FirstTime(benchmark::State& state) {
  Setup& s = setup();
  if (!s.renderer || s.codes.size() < kGlyphs) {
    state.SkipWithError("IPAGothic is not installed");
    return;
  }
  const double baseline = freetypeSeconds(s.file, s.codes);
  std::uint32_t colour = 0x010101;
  double seconds = 0;
  for (auto _ : state) {
    // A new colour makes every glyph new to the cache.
    colour += 0x010101;
    seconds += medianSeconds(1, [&] {
      for (std::uint16_t code : s.codes) benchmark::DoNotOptimize(s.renderer->glyphSurface(code, colour, 0, 0));
    });
  }
  const double each = seconds / static_cast<double>(state.iterations());
  state.counters["glyphs_per_s"] = kGlyphs / each;
  state.counters["x_freetype"] = each / baseline;
}
BENCHMARK(BM_FirstTime)->Iterations(4)->Unit(benchmark::kMillisecond);

void BM_Cached(benchmark::State& state) {
  Setup& s = setup();
  if (!s.renderer || s.codes.size() < kGlyphs) {
    state.SkipWithError("IPAGothic is not installed");
    return;
  }
  for (std::uint16_t code : s.codes) s.renderer->glyphSurface(code, 0xFFFFFF, 0, 0);
  const double baseline = hashSeconds(s.codes);
  double seconds = 0;
  for (auto _ : state) {
    seconds += medianSeconds(1, [&] {
      for (std::uint16_t code : s.codes) benchmark::DoNotOptimize(s.renderer->glyphSurface(code, 0xFFFFFF, 0, 0));
    });
  }
  const double each = seconds / static_cast<double>(state.iterations());
  state.counters["glyphs_per_s"] = kGlyphs / each;
  state.counters["x_hash"] = each / baseline;
}
BENCHMARK(BM_Cached)->Unit(benchmark::kMicrosecond);

}  // namespace
