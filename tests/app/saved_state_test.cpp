// A game's whole state written as a save slot and read back, through the
// engine the program builds: each fixture game is saved while it waits,
// played on (with its input), then loaded; once it waits again it must
// show what it showed when it was saved, rebuilt by every module's records
// in their order.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/engine_builder.h"
#include "app/entry.h"
#include "e2e/picture_diff.h"
#include "script/engine.h"
#include "storage/tagged_archive.h"
#include "support/png_decode.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct SavedCase {
  const char* name;
  const char* folder;    // relative to the source tree; empty: the game below
  const char* timeline;  // relative to the source tree; empty: none
  int saveFrame;         // the game waits, with nothing moving
  int loadFrame;         // later, with the game moved on and its input over
  const char* script = "";  // main.iet of a small game made for the case
  const char* input = "";   // and its input timeline
};

// A message layer hidden by sceout when the game is saved at its click
// wait, shown again by scein after the click.
constexpr const char* kHiddenPageScript =
    "[lyc id=10 color=203040 width=64 height=48]\n[flip]\n"
    "[font size=16 left=4 top=4 width=56 height=40 color=FFFFFF]\n"
    "Hi[sceout][@]\n[scein][stop]\n";

// Layers whose records are kept by their rules: a container deleted with
// its child, a tween kept as the property it ends at, properties merged;
// after the save the game changes all of them.
constexpr const char* kLayerRulesScript =
    "[lyc id=c.d color=FF0000 width=8 height=8][lydel id=c]\n"
    "[lyc id=x color=00FF00 width=8 height=8][lyprop id=x left=0 top=4]\n"
    "[lytween id=x param=left from=0 to=30 time=100]\n"
    "[lyc id=y color=0000FF width=8 height=8][lyprop id=y top=20][lyprop id=y left=40]\n"
    "[lyprop id=nothere left=9][flip][wait time=200][@]\n"
    "[lyprop id=x left=2][lyprop id=y top=2][lyc id=c.d color=FFFFFF width=8 height=8][flip][stop]\n";

void PrintTo(const SavedCase& game, std::ostream* out) { *out << game.name; }

// Frames after the load before the picture is compared.
constexpr int kSettleFrames = 20;


class SavedState : public testing::TestWithParam<SavedCase> {};

TEST_P(SavedState, LoadingShowsWhatWasShownWhenSaved) {
  const SavedCase& game = GetParam();
  const fs::path source = VELMORA_SOURCE_DIR;
  TempFolder work;
  const ScopedVariable saves("VELMORA_SAVE_FOLDER", (work.path() / "saves").c_str());
  const int last = game.loadFrame + kSettleFrames;
  LaunchOptions options;
  options.headless = true;
  options.fixedStep = true;
  options.frames = static_cast<uint64_t>(last) + 1;
  if (*game.folder) {
    options.gameFolder = (source / game.folder).string();
  } else {
    work.write("game/system.ini", "[WINDOWS]\nWIDTH=64\nHEIGHT=48\nCHARSET=utf-8\n");
    work.write("game/main.iet", std::string("[&linetag allow=0]\n") + game.script);
    options.gameFolder = (work.path() / "game").string();
  }
  if (*game.timeline) options.inputFile = (source / game.timeline).string();
  if (*game.input) {
    work.write("input.txt", game.input);
    options.inputFile = (work.path() / "input.txt").string();
  }
  options.snapshots.push_back({static_cast<uint64_t>(game.saveFrame), (work.path() / "saved.png").string()});
  options.snapshots.push_back({static_cast<uint64_t>(game.loadFrame - 1), (work.path() / "moved.png").string()});
  options.snapshots.push_back({static_cast<uint64_t>(last), (work.path() / "loaded.png").string()});

  auto slot = std::make_shared<CTaggedArchive>();
  EngineParts parts = engineParts();
  parts.engineFactory = [&game, slot](CMainWindow& window) -> std::unique_ptr<IEngineCore> {
    std::unique_ptr<IEngine> engine = buildEngine(window);
    if (!engine) return engine;
    IEngine* raw = engine.get();
    auto frame = std::make_shared<int>(0);
    raw->modules().frameParticipants().add(FramePhase::ScriptHandler, [raw, frame, slot, &game](uint32_t) {
      ++*frame;
      if (*frame == game.saveFrame) {
        raw->saveState(*slot, true);
        slot->finish();
      } else if (*frame == game.loadFrame) {
        CTaggedArchive reader;
        reader.attach(slot->buffer());
        raw->restoreState(reader);
      }
    });
    return engine;
  };
  const auto start = fs::current_path();
  const int status = runVelmora(options, parts);
  fs::current_path(start);
  ASSERT_EQ(status, 0);

  const DecodedPng saved = decodePng(work.path() / "saved.png");
  const DecodedPng moved = decodePng(work.path() / "moved.png");
  const DecodedPng loaded = decodePng(work.path() / "loaded.png");
  ASSERT_FALSE(saved.failed || moved.failed || loaded.failed);
  // The game did move on, so the load has something to undo.
  EXPECT_NE(comparePictures(saved, moved).pixels, 0u);
  EXPECT_EQ(comparePictures(saved, loaded).pixels, 0u) << "pixels differ from the saved picture";
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SavedState,
    testing::Values(SavedCase{"event_menu", "games/fixtures/event_menu", "games/fixtures/event_menu/walk.txt", 45, 95},
                    SavedCase{"text_en", "games/fixtures/text_en", "tests/e2e/timelines/text_en.txt", 240, 640},
                    SavedCase{"text_ja", "games/fixtures/text_ja", "tests/e2e/timelines/text_ja.txt", 190, 320},
                    SavedCase{"hidden_page", "", "", 30, 90, kHiddenPageScript, "40 click 10 10\n"},
                    SavedCase{"layer_rules", "", "", 30, 90, kLayerRulesScript, "40 click 10 10\n"}),
    [](const testing::TestParamInfo<SavedCase>& info) { return std::string(info.param.name); });

}  // namespace
