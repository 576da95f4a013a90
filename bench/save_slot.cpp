// Saving and loading a typical slot through the engine the program builds
// (SDL's dummy video driver, an 800x600 scene): 30 layers, a page of
// message text and 200 variables, the game waiting at its click wait.
//
// BM_Autosave writes autosave.dat as a click wait does: the slot built by
// every module, then replaced durably (a temporary file, flushed, renamed,
// the folder flushed) in a folder of the temporary directory's disk.
// Counters: ms per autosave and x_write = its time / the time of writing
// the same bytes to a file and flushing it (the baseline, baseline_ms,
// written in every iteration before the autosave). BM_AutosaveNoFlush does the same without the two flushes,
// against a plain write of the bytes.
//
// BM_LoadToFirstFrame loads the slot and draws the first frame of the
// loaded game. Counters: ms per load and x_frame = its time / the time of
// composing one whole frame of the same scene (the baseline, measured in the same
// run).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_builder.h"
#include "app/main_window.h"
#include "config/dynamic_variables.h"
#include "platform/durable_file.h"
#include "platform/window.h"
#include "save/save_service.h"
#include "scene/display_changes.h"
#include "script/engine.h"
#include "support/median_time.h"

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

std::string typicalGame() {
  std::string script = "[&linetag allow=0]\n";
  for (int i = 0; i < 30; ++i) {
    const std::string id = std::to_string(10 + i);
    script += "[lyc id=" + id + " color=" + std::to_string(102030 + i * 1111) + " width=120 height=80]\n";
    script += "[lyprop id=" + id + " left=" + std::to_string(i * 24) + " top=" + std::to_string(i * 16) +
              " alpha=200]\n";
  }
  for (int i = 0; i < 200; ++i) {
    script += "[var name=f.flag" + std::to_string(i) + " data=value" + std::to_string(i * 7) + "]\n";
  }
  script += "[font size=20 left=40 top=380 width=720 height=200 color=FFFFFF]\n[flip]\n";
  for (int line = 0; line < 6; ++line) {
    script += "A page of message text that fills the window's lower part, line by line.";
    script += line == 2 ? "[ruby text=ruby]Word[/ruby][rt]\n" : "[rt]\n";
  }
  script += "[@]\n[stop]\n";
  return script;
}

// The engine on a typical game that waits at its click wait.
struct CGame {
  fs::path folder = fs::temp_directory_path() / ("velmora-bench-save-" + std::to_string(getpid()));
  std::unique_ptr<CMainWindow> window;
  IEngine* engine = nullptr;
  CSaveService* saves = nullptr;
  uint32_t now = 0;

  CGame() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    fs::create_directories(folder);
    fs::current_path(folder);
    std::ofstream(folder / "main.iet") << typicalGame();
    if (platform::initialiseDisplay({true, true})) std::abort();
    CDynamicVariables& store = CDynamicVariables::instance();
    store.setString("ini.Boot", "main.iet");
    store.setString("ini.Charset", "utf-8");
    store.setInt("ini.Width", 800);
    store.setInt("ini.Height", 600);
    store.setString("GameDataPath", folder.string());
    store.setString("SaveDataPath", folder.string());
    window = std::make_unique<CMainWindow>([this](CMainWindow& main) -> std::unique_ptr<IEngineCore> {
      auto made = buildEngine(main);
      engine = made.get();
      return made;
    });
    if (window->createMain(platform::CW_CENTRED, platform::CW_CENTRED, 800, 600, "", platform::WS_OVERLAPPEDWINDOW) ||
        !engine) {
      std::abort();
    }
    saves = dynamic_cast<CSaveService*>(engine->modules().services().find<ISaveService>());
    if (!saves) std::abort();
    for (int i = 0; i < 10; ++i) frame();
  }
  void frame() {
    engine->frameStep(now += 16);
    engine->render();
  }
};

CGame& game() {
  static CGame* made = new CGame;  // outlives the run, as the fuzz targets' engines do
  return *made;
}

std::vector<char> slotBytes() {
  game().saves->writeAutosave();
  std::ifstream in(game().folder / "autosave.dat", std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The same bytes written to a file of the folder, flushed or not.
double writeSeconds(const std::vector<char>& bytes, bool flush) {
  const std::string path = (game().folder / "baseline.dat").string();
  const auto start = TClock::now();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  if (flush) (void)::fsync(fd);
  ::close(fd);
  return std::chrono::duration<double>(TClock::now() - start).count();
}

// Each iteration writes the baseline's bytes and then the autosave, so
// that both meet the disk in the same moments.
void autosave(benchmark::State& state, bool flush) {
  CGame& running = game();
  const std::vector<char> bytes = slotBytes();
  platform::setDurableFlushes(flush);
  double seconds = 0, baseline = 0;
  for (auto _ : state) {
    baseline += writeSeconds(bytes, flush);
    const auto start = TClock::now();
    running.saves->writeAutosave();
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
  }
  platform::setDurableFlushes(true);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ms"] = seconds / iterations * 1e3;
  state.counters["baseline_ms"] = baseline / iterations * 1e3;
  state.counters["x_write"] = seconds / baseline;
  state.counters["slot_bytes"] = static_cast<double>(bytes.size());
}

void BM_Autosave(benchmark::State& state) { autosave(state, true); }
void BM_AutosaveNoFlush(benchmark::State& state) { autosave(state, false); }

void BM_LoadToFirstFrame(benchmark::State& state) {
  CGame& running = game();
  running.saves->saveSlot("typical.dat", true);
  // A frame composed in full: the display draws only when something changed.
  const double frame = medianSeconds(41, [&] {
    display_changes::note();
    running.frame();
  });
  double seconds = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    if (running.saves->loadFile("typical.dat")) state.SkipWithError("the slot did not load");
    running.frame();
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
  }
  const double each = seconds / static_cast<double>(state.iterations());
  state.counters["ms"] = each * 1e3;
  state.counters["x_frame"] = each / frame;
}

}  // namespace

BENCHMARK(BM_Autosave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutosaveNoFlush)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
