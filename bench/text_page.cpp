// A 400-character Japanese page with ruby on IPA Gothic at 24 px.
//
// BM_LayoutCached lays the page out (units, blocks with ruby, line
// breaking with the head and foot sets, character image layers) with every
// glyph in the glyph cache. Counters: ms per page and x_lookup = page time /
// the time of looking the same 400 glyphs up in the cache (the baseline,
// measured in the same run). BM_LayoutFirstTime does the same at a size
// never used before in the process, so every glyph is rasterised: ms and
// x_cached = first-time time / cached time.
//
// BM_AppearingFrame draws 1920x1080 frames of the display system while the
// page appears character by character with alpha, left and rotate effects
// (the frame clock advanced 16 ms each frame, the tweens with it); BM_ShownFrame draws the same page fully shown, the baseline
// measured in the same run. Counters: ms per frame, extra_ms = appearing
// minus shown, x_shown = appearing / shown.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "display/display_system.h"
#include "render/graphics_renderer.h"
#include "render/memory_surface.h"
#include "storage/file_factory.h"
#include "support/median_time.h"
#include "support/text_display.h"
#include "text/engine_fonts.h"
#include "text/glyph_layers.h"
#include "text/text_layer.h"
#include "timing/tween_registry.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr const char* kSentence = kBenchSentence;

struct Page {
  std::shared_ptr<CFontRenderer> renderer;
  CTextLayer::TLayerFactory factory;
  CTextLayerProperty style;
};

Page makePage(std::shared_ptr<IGraphicsRenderer> shared, std::uint8_t size) {
  CFontSources sources;
  sources.files = std::make_shared<CFileFactory>();
  sources.pages = [] { return std::make_shared<CSurface>(); };
  sources.log = [](const std::string&) {};
  Page page{makeFontRenderer(sources, 2), makeGlyphLayerFactory(std::move(shared)), CTextLayerProperty::defaults(2)};
  page.style.face = page.style.rubyface = "IPAGothic";
  page.style.size = size;
  page.style.rubysize = 12;
  page.style.left = 60;
  page.style.top = 40;
  page.style.width = 1800;
  page.style.height = 1000;
  return page;
}

// Prints 400 characters, every 40th group of two with ruby.
std::unique_ptr<CTextLayer> layOut(const Page& page) {
  auto layer = std::make_unique<CTextLayer>(page.renderer, page.factory, 2);
  layer->setStyle(page.style);
  while (layer->characterCount() < 400) {
    layer->print(kSentence);
    layer->addUnit("猫又", "ねこまた");
  }
  layer->commitLayout();
  return layer;
}

double lookupSeconds(const Page& page) {
  static const double seconds = medianSeconds(41, [&] {
    for (int n = 0; n < 400;) {
      for (std::size_t at = 0; at < std::string_view(kSentence).size() && n < 400; ++n) {
        std::size_t length = 0;
        const std::uint16_t code = page.renderer->codeOf(std::string_view(kSentence).substr(at), &length);
        at += length;
        benchmark::DoNotOptimize(page.renderer->glyphSurface(code, 0xFFFFFF, 0, 0));
      }
    }
  });
  return seconds;
}

CBenchDisplay& display() { return benchDisplay(); }

double cachedLayoutSeconds = 0;

void BM_LayoutCached(benchmark::State& state) {
  CBenchDisplay& d = display();
  if (d.failed) return state.SkipWithError("no renderer");
  const Page page = makePage(d.system.getRenderer(), 24);
  layOut(page);  // fills the glyph cache
  double seconds = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    auto layer = layOut(page);
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
    benchmark::DoNotOptimize(layer.get());
  }
  const double perPage = seconds / static_cast<double>(state.iterations());
  cachedLayoutSeconds = perPage;
  state.counters["ms"] = perPage * 1e3;
  state.counters["x_lookup"] = perPage / lookupSeconds(page);
}
BENCHMARK(BM_LayoutCached)->Unit(benchmark::kMillisecond);

void BM_LayoutFirstTime(benchmark::State& state) {
  CBenchDisplay& d = display();
  if (d.failed) return state.SkipWithError("no renderer");
  // Each page at a size no page had before: every glyph is new.
  std::uint8_t size = 30;
  double seconds = 0;
  for (auto _ : state) {
    const Page page = makePage(d.system.getRenderer(), size++);
    const auto start = TClock::now();
    auto layer = layOut(page);
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
    benchmark::DoNotOptimize(layer.get());
  }
  const double perPage = seconds / static_cast<double>(state.iterations());
  state.counters["ms"] = perPage * 1e3;
  if (cachedLayoutSeconds > 0) state.counters["x_cached"] = perPage / cachedLayoutSeconds;
}
BENCHMARK(BM_LayoutFirstTime)->Unit(benchmark::kMillisecond)->Iterations(20);

double shownFrameSeconds = 0;

// Frames of the page over an empty scene; appearing: the characters fade
// in 30 ms apart, started anew whenever all are shown.
double frames(benchmark::State& state, bool appearing) {
  CBenchDisplay& d = display();
  const Page page = makePage(d.system.getRenderer(), 24);
  std::shared_ptr<CTextLayer> layer = layOut(page);
  d.system.addOverlay(layer);
  // Every character fades in, moves in from the right and turns into place.
  CEffectLists::TList effects = characterFadeIn(30, 100);
  CTweenInfo move = effects.front(), turn = effects.front();
  move.param = 0;
  move.diff = 40;
  turn.param = 5;
  turn.diff = -90;
  effects.push_back(move);
  effects.push_back(turn);
  std::uint32_t now = 1000;
  layer->startAppearance(appearing ? &effects : nullptr);
  d.system.update();
  d.system.render();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    now += 16;
    CTweenRegistry::instance().update(now);
    layer->advanceTime(now);
    if (appearing && layer->appearanceFinished()) {
      state.PauseTiming();
      layer = layOut(page);
      d.system.removeOverlay(d.system.overlays().back());
      d.system.addOverlay(layer);
      layer->startAppearance(&effects);
      state.ResumeTiming();
    }
    d.system.update();
    d.system.render();
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
  }
  d.system.removeOverlay(layer);
  return seconds / static_cast<double>(state.iterations());
}

void BM_ShownFrame(benchmark::State& state) {
  if (display().failed) return state.SkipWithError("no renderer");
  shownFrameSeconds = frames(state, false);
  state.counters["ms"] = shownFrameSeconds * 1e3;
}
BENCHMARK(BM_ShownFrame)->Unit(benchmark::kMillisecond);

void BM_AppearingFrame(benchmark::State& state) {
  if (display().failed) return state.SkipWithError("no renderer");
  const double perFrame = frames(state, true);
  state.counters["ms"] = perFrame * 1e3;
  if (shownFrameSeconds > 0) {
    state.counters["extra_ms"] = (perFrame - shownFrameSeconds) * 1e3;
    state.counters["x_shown"] = perFrame / shownFrameSeconds;
  }
}
BENCHMARK(BM_AppearingFrame)->Unit(benchmark::kMillisecond);

}  // namespace
