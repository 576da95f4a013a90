// The reset command through the engine the program builds: each fixture
// game is played to a point (with its input where it has one), reset, and
// left to start over; once it waits again its picture and its variables
// must be those of a fresh start at the same wait, so that no module
// keeps anything of the game before.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "app/engine_builder.h"
#include "app/entry.h"
#include "e2e/picture_diff.h"
#include "script/engine.h"
#include "script/script_block.h"
#include "script/velmora_variables.h"
#include "support/png_decode.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct ResetCase {
  const char* name;
  const char* folder;    // relative to the source tree
  const char* timeline;  // relative to the source tree; empty: none
  int resetFrame;        // after the last input event
  int settledFrame;      // a fresh start waits, with nothing moving, from here on
};

void PrintTo(const ResetCase& game, std::ostream* out) { *out << game.name; }

// The frozen picture fades for a second before the boot script starts over.
constexpr int kFadeFrames = 70;

// The events of a timeline that come before the reset: the game that
// starts over plays on its own.
fs::path inputBefore(const fs::path& timeline, int frame, const fs::path& into) {
  std::ifstream in(timeline);
  std::ofstream out(into);
  std::string line;
  while (std::getline(in, line)) {
    if (std::atoi(line.c_str()) < frame) out << line << "\n";
  }
  return into;
}

struct Outcome {
  int status = -1;
  DecodedPng picture;
  CVelmoraVariables::TTextMap variables;
  CVelmoraVariables::TTextMap beforeReset;
};

// Plays the game to frame `until`, resetting it at frame `resetAt` (none
// when 0), and keeps the picture and the variables of that last frame.
Outcome play(const ResetCase& game, int resetAt, int until) {
  const fs::path source = VELMORA_SOURCE_DIR;
  TempFolder work;
  // Each play starts without save data.
  const ScopedVariable saves("VELMORA_SAVE_FOLDER", (work.path() / "saves").c_str());
  LaunchOptions options;
  options.headless = true;
  options.fixedStep = true;
  options.frames = static_cast<uint64_t>(until) + 1;
  options.gameFolder = (source / game.folder).string();
  if (resetAt > 0 && *game.timeline) {
    options.inputFile = inputBefore(source / game.timeline, resetAt, work.path() / "input.txt").string();
  }
  options.snapshots.push_back({static_cast<uint64_t>(until), (work.path() / "last.png").string()});

  Outcome outcome;
  EngineParts parts = engineParts();
  parts.engineFactory = [&outcome, resetAt, until](CMainWindow& window) -> std::unique_ptr<IEngineCore> {
    std::unique_ptr<IEngine> engine = buildEngine(window);
    if (!engine) return engine;
    IEngine* raw = engine.get();
    auto frame = std::make_shared<int>(0);
    // Last of the frame's own work, just before the script runs.
    raw->modules().frameParticipants().add(FramePhase::ScriptHandler, [raw, frame, &outcome, resetAt, until](uint32_t) {
      ++*frame;
      if (*frame == resetAt) {
        raw->variables().exportAll(outcome.beforeReset);
        raw->execute(CScriptBlock("reset", {}, 0), false);
      }
      if (*frame == until) raw->variables().exportAll(outcome.variables);
    });
    return engine;
  };
  const auto start = fs::current_path();
  outcome.status = runVelmora(options, parts);
  fs::current_path(start);
  outcome.picture = decodePng(work.path() / "last.png");
  return outcome;
}

class ResetGame : public testing::TestWithParam<ResetCase> {};

TEST_P(ResetGame, StartsOverAsAFreshStartWould) {
  const ResetCase& game = GetParam();
  const Outcome fresh = play(game, 0, game.settledFrame);
  const Outcome reset = play(game, game.resetFrame, game.resetFrame + kFadeFrames + game.settledFrame);
  ASSERT_EQ(fresh.status, 0);
  ASSERT_EQ(reset.status, 0);
  ASSERT_FALSE(fresh.picture.failed);
  ASSERT_FALSE(reset.picture.failed);
  ASSERT_EQ(reset.picture.width, fresh.picture.width);
  ASSERT_EQ(reset.picture.height, fresh.picture.height);
  EXPECT_EQ(comparePictures(fresh.picture, reset.picture).pixels, 0) << "pixels differ from a fresh start";
  // The already-read record is global data and outlives the reset: the
  // text played again reads as read.
  EXPECT_EQ(reset.variables.at("s.status.alreadyread"), "1");
  CVelmoraVariables::TTextMap variables = reset.variables;
  variables["s.status.alreadyread"] = fresh.variables.at("s.status.alreadyread");
  // So are the global and system variables the game set before the reset
  // (the reset writes them to saveg.dat and system.dat and the start reads
  // them back); the engine's own are set afresh, the save folder being each
  // play's own.
  static const std::set<std::string> kEngineOwn = {
      "s.opengles2capable", "s.engineversion", "s.minimumsupportversion", "s.savedataversion", "s.datapath",
      "s.savepath", "s.copyright", "s.status.automode", "s.status.commandskip", "s.status.controlskip",
      "s.status.alreadyread", "s.builddate"};
  CVelmoraVariables::TTextMap expected = fresh.variables;
  for (const auto& [name, value] : reset.beforeReset) {
    if (name.starts_with("g.") || (name.starts_with("s.") && !kEngineOwn.count(name))) expected[name] = value;
  }
  variables["s.savepath"] = fresh.variables.at("s.savepath");
  EXPECT_EQ(variables, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ResetGame,
    testing::Values(ResetCase{"layer_scene", "games/fixtures/layer_scene", "", 3, 10},
                    ResetCase{"event_menu", "games/fixtures/event_menu", "games/fixtures/event_menu/walk.txt", 89, 40},
                    ResetCase{"animation", "games/fixtures/animation", "tests/e2e/timelines/animation.txt", 180, 200},
                    ResetCase{"text_en", "games/fixtures/text_en", "tests/e2e/timelines/text_en.txt", 640, 120},
                    ResetCase{"text_ja", "games/fixtures/text_ja", "tests/e2e/timelines/text_ja.txt", 400, 150},
                    ResetCase{"demo", "games/demo", "tests/e2e/timelines/demo.txt", 1800, 400}),
    [](const testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });

}  // namespace
