#pragma once
// Playing a game of e2eGames() from start to end and checking the run: its
// exit, its log and its snapshots against the golden pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/e2e_games.h"
#include "e2e/picture_diff.h"
#include "support/run_velmora.h"
#include "support/temp_folder.h"

namespace e2e {

namespace fs = std::filesystem;

inline const fs::path& sourceDir() {
  static const fs::path source = VELMORA_SOURCE_DIR;
  return source;
}

inline std::string frameFile(int frame) { return "frame-" + std::to_string(frame) + ".png"; }

// A copy of the game whose system.ini writes problems (log level 1) and
// nothing else to the console, so that every log line is a problem.
inline fs::path copyGameReportingProblems(const fs::path& game, const fs::path& into) {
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

struct Played {
  VelmoraRun run;
  fs::path shots;  // frame-N.png of every snapshot frame
};

// Plays `game` in `work` with `program` (the engine, or a command line
// that ends with it) and `mode` ("--headless", or empty for a window).
inline Played play(const E2eGame& game, const TempFolder& work, const std::string& program, const std::string& mode) {
  const fs::path folder = copyGameReportingProblems(sourceDir() / game.folder, work.path() / "game");
  Played played;
  played.shots = work.path() / "shots";
  fs::create_directories(played.shots);
  std::string arguments = mode + " --fixed-step --verbose --frames " + std::to_string(game.frames) + " ";
  if (!game.timeline.empty()) arguments += "--input " + (sourceDir() / game.timeline).string() + " ";
  for (int frame : game.snapshots) {
    arguments += "--snapshot " + std::to_string(frame) + ":" + (played.shots / frameFile(frame)).string() + " ";
  }
  played.run = runProgram(program, arguments + folder.string());
  return played;
}

// Exit status 0 through the quit path and no problem in the log (what a
// game's Lua writes with debug is its own, not a problem).
inline void expectCleanEnd(const E2eGame& game, const VelmoraRun& run) {
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.err);
  std::string line;
  bool stoppedByLimit = false;
  while (std::getline(lines, line)) {
    if (line.rfind("velmora: ", 0) == 0) {
      stoppedByLimit = stoppedByLimit || line.find(" frames run, quitting") != std::string::npos;
      continue;
    }
    if (line.rfind("Lua: ", 0) == 0) continue;
    ADD_FAILURE() << game.name << " logged: " << line;
  }
  if (game.endsItself) {
    EXPECT_FALSE(stoppedByLimit) << game.name << " had not quit after " << game.frames << " frames";
  }
}

inline fs::path goldenFolder(const E2eGame& game) { return sourceDir() / "tests/e2e/golden" / game.name; }

// Each snapshot equals its golden picture; a picture that differs is kept
// in `failures` with a picture of the difference, both named in the
// failure.
inline void expectGoldenPictures(const E2eGame& game, const Played& played, const fs::path& failures) {
  fs::remove_all(failures);  // pictures of an earlier failure
  for (int frame : game.snapshots) {
    const fs::path shot = played.shots / frameFile(frame);
    const DecodedPng actual = decodePng(shot);
    ASSERT_FALSE(actual.failed) << "no snapshot of frame " << frame << "\n" << played.run.err;
    const fs::path goldenFile = goldenFolder(game) / frameFile(frame);
    const DecodedPng golden = decodePng(goldenFile);
    ASSERT_FALSE(golden.failed) << "no golden picture " << goldenFile.string() << " (scripts/refresh-goldens.sh makes it)";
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

inline const E2eGame& gameNamed(const std::string& name) {
  for (const E2eGame& game : e2eGames())
    if (game.name == name) return game;
  throw std::runtime_error("no game named " + name + " in e2eGames()");
}

}  // namespace e2e
