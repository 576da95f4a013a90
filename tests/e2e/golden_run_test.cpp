// Every game of e2eGames() played headless on the fixed-step clock with its
// input timeline, from start to end: it exits with status 0 through the
// quit path, logs no problem, and each snapshot equals its golden picture
// pixel for pixel. With VELMORA_REFRESH_GOLDENS=1 the snapshots become the
// golden pictures instead (scripts/refresh-goldens.sh).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/e2e_games.h"
#include "e2e/picture_diff.h"
#include "support/run_velmora.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = VELMORA_SOURCE_DIR;

bool refreshing() {
  const char* value = std::getenv("VELMORA_REFRESH_GOLDENS");
  return value && std::string(value) == "1";
}

std::string frameFile(int frame) { return "frame-" + std::to_string(frame) + ".png"; }

// A copy of the game whose system.ini writes problems (log level 1) and
// nothing else to the console, so that every log line is a problem.
fs::path copyGameReportingProblems(const fs::path& game, const fs::path& into) {
  fs::copy(game, into, fs::copy_options::recursive);
  std::ifstream in(into / "system.ini", std::ios::binary);
  std::string line, text;
  while (std::getline(in, line)) {
    if (line.rfind("DEBUG_MODE=", 0) == 0 || line.rfind("DEBUG_LEVEL=", 0) == 0) continue;
    text += line + "\n";
    if (line.rfind("[WINDOWS]", 0) == 0) text += "DEBUG_MODE=1\nDEBUG_LEVEL=1\n";
  }
  in.close();
  std::ofstream(into / "system.ini", std::ios::binary | std::ios::trunc) << text;
  return into;
}

struct RunReport {
  std::vector<std::string> problems;  // log lines that report problems
  bool stoppedByLimit = false;
};

RunReport readConsole(const std::string& err) {
  RunReport report;
  std::istringstream lines(err);
  std::string line;
  bool previousTolerated = false;
  while (std::getline(lines, line)) {
    if (line.rfind("velmora: ", 0) == 0) {
      if (line.find(" frames run, quitting") != std::string::npos) report.stoppedByLimit = true;
      continue;
    }
    // "(the line above was repeated n more times)" shares its line's fate.
    const bool repeat = line.find("（直前の行がさらに") != std::string::npos;
    const bool tolerated = repeat ? previousTolerated : reportsCommandStillToCome(line);
    if (!tolerated) report.problems.push_back(line);
    previousTolerated = tolerated;
  }
  return report;
}

class GoldenRun : public testing::TestWithParam<E2eGame> {};

TEST_P(GoldenRun, PlaysToTheEndAndShowsItsGoldenPictures) {
  const E2eGame& game = GetParam();
  TempFolder work;
  const fs::path folder = copyGameReportingProblems(kSource / game.folder, work.path() / "game");
  const fs::path shots = work.path() / "shots";
  fs::create_directories(shots);

  std::string arguments = "--headless --fixed-step --verbose --frames " + std::to_string(game.frames) + " ";
  if (!game.timeline.empty()) arguments += "--input " + (kSource / game.timeline).string() + " ";
  for (int frame : game.snapshots) arguments += "--snapshot " + std::to_string(frame) + ":" + (shots / frameFile(frame)).string() + " ";
  const VelmoraRun run = runVelmora(arguments + folder.string());

  EXPECT_EQ(run.status, 0) << run.err;
  const RunReport report = readConsole(run.err);
  for (const std::string& problem : report.problems) ADD_FAILURE() << "logged: " << problem;
  if (game.endsItself) {
    EXPECT_FALSE(report.stoppedByLimit) << "the game had not quit after " << game.frames << " frames";
  }

  const fs::path goldens = kSource / "tests/e2e/golden" / game.name;
  const fs::path failures = fs::path(VELMORA_BINARY_DIR) / "e2e-failures" / game.name;
  fs::remove_all(failures);  // pictures of an earlier failure
  for (int frame : game.snapshots) {
    const fs::path shot = shots / frameFile(frame);
    const DecodedPng actual = decodePng(shot);
    ASSERT_FALSE(actual.failed) << "no snapshot of frame " << frame << "\n" << run.err;
    if (refreshing()) {
      fs::create_directories(goldens);
      fs::copy_file(shot, goldens / frameFile(frame), fs::copy_options::overwrite_existing);
      continue;
    }
    const DecodedPng golden = decodePng(goldens / frameFile(frame));
    ASSERT_FALSE(golden.failed) << "no golden picture " << (goldens / frameFile(frame)).string()
                                << " (scripts/refresh-goldens.sh makes it)";
    const PictureDifference difference = comparePictures(golden, actual);
    if (difference.pixels == 0) continue;
    const fs::path actualCopy = failures / ("frame-" + std::to_string(frame) + ".actual.png");
    const fs::path diffPicture = failures / ("frame-" + std::to_string(frame) + ".diff.png");
    fs::create_directories(failures);
    fs::copy_file(shot, actualCopy, fs::copy_options::overwrite_existing);
    EXPECT_FALSE(writeRgbaPng(diffPicture, difference.picture));
    ADD_FAILURE() << game.name << " frame " << frame << ": " << difference.pixels
                  << " pixels differ from the golden picture (first at " << difference.firstX << ", "
                  << difference.firstY << ")\n  actual:     " << actualCopy.string()
                  << "\n  difference: " << diffPicture.string() << " (differing pixels in red)";
  }
}

INSTANTIATE_TEST_SUITE_P(Games, GoldenRun, testing::ValuesIn(e2eGames()),
                         [](const testing::TestParamInfo<E2eGame>& info) { return info.param.name; });

}  // namespace
