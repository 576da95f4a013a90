// Movies through the whole engine, headless on the fixed-step clock: the
// pictures shown frame by frame, the sound captured from the silent device,
// clicks that end a movie or not, animation layers, and files that do not
// play.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "fitted_picture.h"
#include "support/png_decode.h"
#include "support/run_velmora.h"
#include "support/temp_folder.h"

namespace {

const std::string kFixture = VELMORA_SOURCE_DIR "/games/fixtures/movie";

// The fixed step's clock at frame n (ms).
int frameTime(int n) { return n * 1000 / 60; }

// The colour of picture n of the generated movies (make_movies.py).
uint32_t colour(int n) {
  const uint32_t r = (16 + 4 * n) % 256, g = static_cast<uint32_t>(200 - 3 * n + 256) % 256, b = (53 * n) % 256;
  return r << 16 | g << 8 | b;
}

// The picture of numbered.mkv for movie time t (ms): its container keeps
// times in whole milliseconds, picture n at n * 1000 / 24 rounded.
int numberedPicture(int t) {
  int n = 0;
  while (n + 1 < 48 && std::lround((n + 1) * 1000.0 / 24) <= t) ++n;
  return n;
}

uint32_t rgb(const DecodedPng& picture, int x, int y) {
  const uint8_t* p = picture.pixel(x, y);
  return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

constexpr uint32_t kBlack = 0x000000, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

std::function<uint32_t(int, int)> pixelsOf(const DecodedPng& picture) {
  return [&picture](int x, int y) { return rgb(picture, x, y); };
}

struct MovieRun {
  VelmoraRun run;
  std::vector<int16_t> left;  // the left side of the captured mix
  std::map<int, DecodedPng> frames;
  const DecodedPng& at(int frame) const { return frames.at(frame); }
};

// Plays a game with a snapshot of every frame up to `frames` - 1; saves
// in saves when given (else in a folder of the run's own).
MovieRun play(const std::string& game, int frames, const std::string& input = "", const std::string& saves = "") {
  TempFolder out;
  std::string arguments = "--headless --fixed-step --frames " + std::to_string(frames) + " ";
  if (!input.empty()) {
    out.write("input.txt", input);
    arguments += "--input " + out.str() + "/input.txt ";
  }
  for (int frame = 1; frame < frames; ++frame)
    arguments += "--snapshot " + std::to_string(frame) + ":" + out.str() + "/" + std::to_string(frame) + ".png ";
  MovieRun result;
  const std::string saveFolder = saves.empty() ? "" : "VELMORA_SAVE_FOLDER=" + saves + " ";
  result.run =
      runProgram(saveFolder + "VELMORA_SOUND_CAPTURE=" + out.str() + "/mix.raw " VELMORA_BINARY_DIR "/bin/velmora",
                 arguments + game);
  const std::string bytes = slurpFile(out.str() + "/mix.raw");
  std::vector<int16_t> mix(bytes.size() / 2);
  std::memcpy(mix.data(), bytes.data(), mix.size() * 2);
  for (size_t i = 0; i < mix.size(); i += 2) result.left.push_back(mix[i]);
  for (int frame = 1; frame < frames; ++frame) {
    DecodedPng picture = decodePng(out.str() + "/" + std::to_string(frame) + ".png");
    if (!picture.failed) result.frames.emplace(frame, std::move(picture));
  }
  return result;
}

// Where the tone of the generated movies begins in the captured sound (its
// own first sample is 0); the capture's size when it never does.
size_t soundStart(const MovieRun& played) {
  size_t first = 1;
  while (first < played.left.size() && played.left[first] == 0) ++first;
  return first < played.left.size() ? first - 1 : played.left.size();
}

// Writes a small game into folder: its system.ini (window size, debug
// level), the fixture's files named and main.iet.
void writeGame(const TempFolder& folder, const std::string& script, std::initializer_list<const char*> files = {},
               int level = 1, int width = 32, int height = 24) {
  folder.write("system.ini", "[WINDOWS]\nWIDTH=" + std::to_string(width) + "\nHEIGHT=" + std::to_string(height) +
                                 "\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=" + std::to_string(level) + "\n");
  for (const char* file : files) folder.write(file, slurpFile(kFixture + "/" + file));
  folder.write("main.iet", script);
}

// The first frame whose centre is not the red scene: the movie's start.
int movieStart(const MovieRun& played) {
  for (const auto& [frame, picture] : played.frames) {
    if (rgb(picture, 80, 60) != kRed) return frame;
  }
  return -1;
}

}  // namespace

TEST(MovieGame, PicturesFollowTheSoundAndTheScriptGoesOnAfterTheLastOne) {
  const MovieRun played = play(kFixture, 260);
  ASSERT_EQ(played.run.status, 0) << played.run.err;
  EXPECT_FALSE(played.run.logged("]  ")) << played.run.err;
  const int start = movieStart(played);
  ASSERT_GT(start, 1) << "the red scene comes first";

  // numbered.mkv (160 x 90) fills the 160 x 120 window's width: 15 black
  // rows above and below, the picture of the movie's time between, and
  // never the red scene behind it.
  for (int k = 0; k <= 120; ++k) {
    const DecodedPng& picture = played.at(start + k);
    const uint32_t expected = colour(numberedPicture(frameTime(start + k) - frameTime(start)));
    ASSERT_TRUE(showsFitted(pixelsOf(picture), {0, 15, 160, 90}, expected)) << "movie frame " << k;
    ASSERT_EQ(rgb(picture, 0, 0), kBlack);
  }
  EXPECT_EQ(rgb(played.at(start + 120), 80, 60), colour(47));

  // The script goes on right after: the blue scene, at once covered by
  // tall.mkv (90 x 160 in the window's height: 67 wide from column 46),
  // silent, on the frame clock at 10 pictures a second.
  const int tall = start + 121;
  for (int k : {0, 7, 30, 59}) {
    const uint32_t expected = colour(4 * ((frameTime(tall + k) - frameTime(tall)) / 100));
    EXPECT_TRUE(showsFitted(pixelsOf(played.at(tall + k)), {46, 0, 67, 120}, expected)) << "tall movie frame " << k;
  }

  // Then the animation layer (32 x 32 at 64, 44) over the blue scene, red
  // first; once it has played through, the wait for it ends: green, with
  // the animation's last picture (white) left standing.
  const int layer = tall + 61;
  EXPECT_TRUE(isNearColour(played.at(layer), 80, 60, kRed));
  EXPECT_EQ(rgb(played.at(layer), 5, 5), kBlue);
  EXPECT_EQ(rgb(played.at(layer), 63, 60), kBlue);
  int green = -1;
  for (int frame = layer; frame < 260 && green < 0; ++frame) {
    if (rgb(played.at(frame), 5, 5) == kGreen) green = frame;
  }
  ASSERT_GT(green, layer + 20);
  EXPECT_TRUE(isNearColour(played.at(green), 80, 60, 0xFFFFFF));
  bool otherPictures = false;
  for (int frame = layer; frame < green; ++frame) {
    otherPictures |= !isNearColour(played.at(frame), 80, 60, kRed) && !isNearColour(played.at(frame), 80, 60, 0xFFFFFF);
  }
  EXPECT_TRUE(otherPictures) << "the animation's green and blue pictures";

  // The sound: silent until the movie's first picture, then the tone for
  // half a second, silence, the tone, silence; every sample as the movie
  // has it, and nothing once the movie is over.
  const size_t first = soundStart(played);
  ASSERT_LT(first, played.left.size());
  // The capture starts with the device's first frame.
  EXPECT_NEAR(static_cast<double>(first) * 1000.0 / 44100, frameTime(start) - frameTime(1), 1.0);
  ASSERT_GE(played.left.size(), first + 4 * 44100);
  for (size_t i = 0; i < 4 * 44100; ++i) {
    const double seconds = static_cast<double>(i) / 44100;
    const bool on = static_cast<int>(seconds / 0.5) % 2 == 0 && i < 88200;
    const int expected = on ? static_cast<int>(8000 * std::sin(2 * M_PI * 440 * seconds)) : 0;
    ASSERT_NEAR(played.left[first + i], expected, 1) << "sample " << i;
  }
}

TEST(MovieGame, AClickEndsOnlyAMovieThatMaySkip) {
  // Frame 40 lies in numbered.mkv (no skip), frame 150 in tall.mkv (skip=1).
  const MovieRun played = play(kFixture, 160, "40 click 80 60\n150 click 80 60\n");
  ASSERT_EQ(played.run.status, 0) << played.run.err;
  const int start = movieStart(played);
  ASSERT_GT(start, 1);
  ASSERT_LT(start, 40);
  for (int frame : {40, 41, 60, 100}) {
    EXPECT_EQ(rgb(played.at(frame), 80, 60), colour(numberedPicture(frameTime(frame) - frameTime(start))))
        << "frame " << frame;
  }
  // The tall movie plays until the click; the script goes on in that frame.
  EXPECT_EQ(rgb(played.at(149), 45, 60), kBlack);
  EXPECT_EQ(rgb(played.at(149), 80, 60), colour(4 * ((frameTime(149) - frameTime(start + 121)) / 100)));
  EXPECT_TRUE(isNearColour(played.at(150), 80, 60, kRed));
  EXPECT_EQ(rgb(played.at(150), 45, 60), kBlue);
}

TEST(MovieGame, SkipTwoEndsByTheMenuRoleOnly) {
  TempFolder game;
  writeGame(game,
            "[var name=s.clickskip data=0]\n"
            "[video file=tall.mkv skip=2]\n"
            "[var name=t.c data=\"$'<skipped:'+s.clickskip+'>'\"]\n"
            "[lyc id=10 color=00FF00 width=32 height=24]\n"
            "[flip]\n"
            "[video file=tall.mkv skip=1]\n"
            "[lyc id=10 color=0000FF width=32 height=24]\n"
            "[flip]\n"
            "[wait time=100000]\n",
            {"tall.mkv"}, 3);
  // A left click and Enter leave the first movie alone; the right button
  // ends it; Enter ends the second.
  const MovieRun played = play(
      game.str(), 40,
      "5 click 16 12\n10 key 13 down\n11 key 13 up\n20 button 2 down\n21 button 2 up\n30 key 13 down\n31 key 13 up\n");
  ASSERT_EQ(played.run.status, 0) << played.run.err;
  for (int frame : {5, 10, 19}) {
    EXPECT_EQ(rgb(played.at(frame), 5, 12), kBlack) << frame;  // the bars of the tall movie
    EXPECT_NE(rgb(played.at(frame), 16, 12), kGreen) << frame;
  }
  EXPECT_EQ(rgb(played.at(20), 5, 12), kBlack);  // the second movie, at once
  EXPECT_EQ(rgb(played.at(20), 16, 12), colour(0));
  EXPECT_EQ(rgb(played.at(29), 16, 12), colour(4));
  EXPECT_EQ(rgb(played.at(30), 5, 12), kBlue);
  EXPECT_TRUE(played.run.logged("<skipped:1>")) << played.run.err;
}

TEST(MovieGame, FilesThatDoNotPlayAreNamedAndNothingWaits) {
  struct BadFile {
    const char* command;
    const char* file;  // copied from the fixture; null: not there at all
    const char* message;
    int greenBy;  // the frame by which the script has gone on
  };
  const BadFile kRows[] = {
      {"[video file=missing.mkv]", nullptr,
       "main.iet(1): [video file=\"missing.mkv\"] 指定されたファイルは見つかりません。", 2},
      {"[video file=notmovie.mkv]", "notmovie.mkv",
       "main.iet(1): [video file=\"notmovie.mkv\"] 指定されたファイルは非対応形式です。 (not a movie file)", 2},
      {"[video file=audio.mkv]", "audio.mkv",
       "main.iet(1): [video file=\"audio.mkv\"] 指定されたファイルは非対応形式です。 (the file has no picture stream)",
       2},
      {"[video file=unknown.avi]", "unknown.avi",
       "main.iet(1): [video file=\"unknown.avi\"] 指定されたファイルは非対応形式です。 (no decoder reads the movie's "
       "picture codec)",
       2},
      // A file cut short plays the pictures it has and is then named.
      {"[video file=truncated.mkv]", "truncated.mkv",
       "main.iet(1): [video file=\"truncated.mkv\"] 動画ファイルが途中で終わっています。", 12},
      {"[video id=20 file=missing]", nullptr,
       "main.iet(1): [video file=\"missing\"] 指定されたファイルは見つかりません。", 2},
      {"[video id=20 file=notmovie.mkv]", "notmovie.mkv",
       "main.iet(1): [video file=\"notmovie.mkv\"] 指定されたファイルは非対応形式です。", 2},
  };
  for (const BadFile& row : kRows) {
    SCOPED_TRACE(row.command);
    TempFolder game;
    writeGame(game,
              std::string(row.command) + "\n[lyc id=10 color=00FF00 width=32 height=24]\n[flip]\n[wait time=100000]\n");
    if (row.file) game.write(row.file, slurpFile(kFixture + "/" + row.file));
    const MovieRun played = play(game.str(), row.greenBy + 1);
    ASSERT_EQ(played.run.status, 0) << played.run.err;
    EXPECT_EQ(played.run.count(row.message), 1u) << played.run.err;
    EXPECT_EQ(rgb(played.at(row.greenBy), 16, 12), kGreen);
  }
}

TEST(MovieGame, AMovieInAPackArchivePlaysAsALooseOne) {
  TempFolder game;
  writeGame(game,
            "[video file=movies/tall.mkv]\n"
            "[lyc id=10 color=00FF00 width=32 height=24]\n[flip]\n[wait time=100000]\n");
  TempFolder packed;
  std::filesystem::create_directories(packed.str() + "/movies");
  packed.write("movies/tall.mkv", slurpFile(kFixture + "/tall.mkv"));
  const VelmoraRun pack =
      runProgram(VELMORA_BINARY_DIR "/bin/velmora-pack", "create " + game.str() + "/root.pfs " + packed.str());
  ASSERT_EQ(pack.status, 0) << pack.err;
  const MovieRun played = play(game.str(), 70);
  ASSERT_EQ(played.run.status, 0) << played.run.err;
  EXPECT_FALSE(played.run.logged("video")) << played.run.err;
  // tall.mkv in 32 x 24: 13 columns from column 9, for one second.
  EXPECT_TRUE(showsFitted(pixelsOf(played.at(2)), {9, 0, 13, 24}, colour(0)));
  EXPECT_EQ(rgb(played.at(60), 16, 12), colour(36));
  EXPECT_EQ(rgb(played.at(63), 16, 12), kGreen);
}

TEST(MovieGame, AMovieStartedDuringAnotherReplacesItAndTheOneWaitEnds) {
  TempFolder game;
  // A frame handler starts a second movie while the first plays, then one
  // that does not play: that ends the second too, and the wait.
  writeGame(game,
            "[lua]\n"
            "n = 0\n"
            "function tick(lua)\n"
            "  n = n + 1\n"
            "  if n == 10 then lua:tag({\"video\", file = \"tall.mkv\"}) end\n"
            "  if n == 20 then lua:tag({\"video\", file = \"missing.mkv\"}) end\n"
            "end\n"
            "function start(lua) lua:setEventHandler({onEnterFrame = \"tick\"}) end\n"
            "[/lua]\n"
            "[calllua function=start]\n"
            "[video file=tall.mkv]\n"
            "[lyc id=10 color=00FF00 width=32 height=24]\n[flip]\n[wait time=100000]\n",
            {"tall.mkv"});
  const MovieRun played = play(game.str(), 30);
  ASSERT_EQ(played.run.status, 0) << played.run.err;
  EXPECT_TRUE(played.run.logged("[video file=\"missing.mkv\"] 指定されたファイルは見つかりません。")) << played.run.err;
  // The second movie starts again from its first picture.
  EXPECT_EQ(rgb(played.at(9), 16, 12), colour(4));
  EXPECT_EQ(rgb(played.at(12), 16, 12), colour(0));
  EXPECT_EQ(rgb(played.at(12), 5, 12), kBlack);
  EXPECT_EQ(rgb(played.at(22), 5, 12), kGreen);
}

TEST(MovieGame, ASavedGameBuildsItsAnimationLayerAgain) {
  TempFolder game;
  TempFolder saves;
  writeGame(game, "[jump file=scene.iet]\n", {"count.mja"}, 1, 64, 48);
  game.write("scene.iet",
             "[lyc id=10 color=0000FF width=64 height=48]\n"
             "[video id=30 file=count]\n"
             "[lyprop id=30 left=16 top=8]\n"
             "[flip]\n"
             "[save file=slot.dat]\n"
             "[wait time=100000]\n");
  const MovieRun saved = play(game.str(), 3, "", saves.str());
  ASSERT_EQ(saved.run.status, 0) << saved.run.err;
  // A new run that loads the slot: the layer, where lyprop put it, plays
  // its animation from the start.
  game.write("main.iet", "[load file=slot.dat]\n");
  const MovieRun loaded = play(game.str(), 30, "", saves.str());
  ASSERT_EQ(loaded.run.status, 0) << loaded.run.err;
  EXPECT_FALSE(loaded.run.logged("slot.dat")) << loaded.run.err;
  EXPECT_EQ(rgb(loaded.at(5), 2, 2), kBlue);
  EXPECT_EQ(rgb(loaded.at(5), 15, 20), kBlue);
  EXPECT_TRUE(isNearColour(loaded.at(5), 30, 20, kRed));
  EXPECT_FALSE(isNearColour(loaded.at(25), 30, 20, kRed));
}

TEST(MovieGame, SoundThatBeginsAfterThePictureKeepsItsPlace) {
  TempFolder game;
  writeGame(game,
            "[lyc id=10 color=FF0000 width=160 height=120]\n[flip]\n[wait time=100]\n"
            "[video file=late.mkv]\n[wait time=100000]\n",
            {"late.mkv"}, 1, 160, 120);
  const MovieRun played = play(game.str(), 60);
  ASSERT_EQ(played.run.status, 0) << played.run.err;
  const int start = movieStart(played);
  ASSERT_GT(start, 1);
  EXPECT_EQ(rgb(played.at(start), 80, 60), colour(0));
  const size_t first = soundStart(played);
  ASSERT_LT(first, played.left.size());
  // A quarter of a second after the first picture.
  EXPECT_NEAR(static_cast<double>(first) * 1000.0 / 44100, frameTime(start) - frameTime(1) + 250, 1.0);
}

TEST(MovieGame, TheButtonsOfTheSceneBehindAMovieTakeNoClick) {
  TempFolder game;
  writeGame(game,
            "[lyc id=10 color=FF0000 width=32 height=24]\n"
            "[setonclick id=10 label=clicked call=0]\n"
            "[flip]\n"
            "[video file=tall.mkv]\n"
            "[wait time=100000]\n"
            "*clicked\n"
            "[var name=t.c data=\"$'<clicked>'\"]\n"
            "[wait time=100000]\n",
            {"tall.mkv"}, 3);
  // A click while the movie plays (nothing comes of it, then or after the
  // movie), and one on the scene after it.
  const MovieRun during = play(game.str(), 100, "20 click 16 12\n");
  ASSERT_EQ(during.run.status, 0) << during.run.err;
  EXPECT_FALSE(during.run.logged("<clicked>")) << during.run.err;
  const MovieRun after = play(game.str(), 80, "70 click 16 12\n");
  EXPECT_TRUE(after.run.logged("<clicked>")) << after.run.err;
}
