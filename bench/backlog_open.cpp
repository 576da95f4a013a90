// Opening the backlog on a kept page of 400 Japanese characters with ruby
// on IPA Gothic at 24 px, in a 1920x1080 display.
//
// BM_BacklogOpen is the work of the frame whose wheel notch opens the
// backlog: the backlog's page layer is cleared, the page is typeset again
// from its kept commands (every glyph in the glyph cache, as for a page
// read moments ago), its appearance is started and the frame is drawn.
// BM_ShownPageFrame, the baseline measured in the same run, draws a frame
// of the same page already shown. Counters: ms per frame, extra_ms = open
// minus shown, x_shown = open / shown, characters on the page. Goal: the
// open frame within 2 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "display/display_system.h"
#include "render/graphics_renderer.h"
#include "render/memory_surface.h"
#include "scene/display_changes.h"
#include "storage/file_factory.h"
#include "support/text_display.h"
#include "text/backlog.h"
#include "text/engine_fonts.h"
#include "text/glyph_layers.h"
#include "text/linkable_text_layer.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr const char* kSentence = kBenchSentence;

CBenchDisplay& display() { return benchDisplay(); }

CFontProperty pageStyle() {
  CFontProperty style = CTextLayerProperty::defaults(2);
  style.face = style.rubyface = "IPAGothic";
  style.size = 24;
  style.rubysize = 12;
  style.left = 60;
  style.top = 40;
  style.width = 1800;
  style.height = 1000;
  style.color = 0xFFFFFF;
  return style;
}

// The page layer as the message layers make it, and one kept page: the
// sentence again and again, each time followed by a ruby group, until 400
// characters.
struct Backlog {
  std::shared_ptr<CLinkableTextLayer> layer;
  CBackLog pages;
};

Backlog makeBacklog() {
  CBenchDisplay& d = display();
  CFontSources sources;
  sources.files = std::make_shared<CFileFactory>();
  sources.pages = [] { return std::make_shared<CSurface>(); };
  sources.log = [](const std::string&) {};
  Backlog backlog;
  backlog.layer = std::make_shared<CLinkableTextLayer>(makeFontRenderer(sources, 2),
                                                       makeGlyphLayerFactory(d.system.getRenderer()), 2,
                                                       makeLinkOverlayFactory(d.system.getRenderer()));
  std::vector<CScriptBlock> commands;
  const std::size_t sentence = splitCharacters(kSentence, 2).size();
  for (std::size_t characters = 0; characters + sentence + 2 <= 400; characters += sentence + 2) {
    commands.emplace_back("print", TScriptParameters{{"data", kSentence}}, 1);
    commands.emplace_back("ruby", TScriptParameters{{"text", "ねこまた"}}, 1);
    commands.emplace_back("print", TScriptParameters{{"data", "猫又"}}, 1);
    commands.emplace_back("/ruby", TScriptParameters{}, 1);
  }
  backlog.pages.store(commands, {pageStyle()}, true, "", 1800, 1000);
  return backlog;
}

double shownSeconds = 0;

void BM_ShownPageFrame(benchmark::State& state) {
  CBenchDisplay& d = display();
  if (d.failed) return state.SkipWithError("no renderer");
  Backlog backlog = makeBacklog();
  backlog.pages.render(0, *backlog.layer, nullptr);
  backlog.layer->startAppearance(nullptr, false);
  d.system.addOverlay(backlog.layer);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    display_changes::note();  // drawn anew, as a frame with any change
    d.system.update();
    d.system.render();
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
  }
  d.system.removeOverlay(backlog.layer);
  shownSeconds = seconds / static_cast<double>(state.iterations());
  state.counters["ms"] = shownSeconds * 1e3;
}
BENCHMARK(BM_ShownPageFrame)->Unit(benchmark::kMillisecond);

void BM_BacklogOpen(benchmark::State& state) {
  CBenchDisplay& d = display();
  if (d.failed) return state.SkipWithError("no renderer");
  Backlog backlog = makeBacklog();
  backlog.pages.render(0, *backlog.layer, nullptr);  // the glyphs cached
  d.system.addOverlay(backlog.layer);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    backlog.layer->clearPage(nullptr);
    backlog.pages.render(0, *backlog.layer, nullptr);
    backlog.layer->startAppearance(nullptr, false);
    d.system.update();
    d.system.render();
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
  }
  d.system.removeOverlay(backlog.layer);
  const double perFrame = seconds / static_cast<double>(state.iterations());
  state.counters["ms"] = perFrame * 1e3;
  state.counters["characters"] = backlog.layer->characterCount();
  if (shownSeconds > 0) {
    state.counters["extra_ms"] = (perFrame - shownSeconds) * 1e3;
    state.counters["x_shown"] = perFrame / shownSeconds;
  }
}
BENCHMARK(BM_BacklogOpen)->Unit(benchmark::kMillisecond);

}  // namespace
