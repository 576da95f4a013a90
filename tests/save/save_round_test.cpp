// A whole chapter saved and taken up again by another process: the
// save_round fixture saves in the middle of its scene (two calls deep, on a
// message layer pushed with chgmsg and placed among the layers, with ruby,
// music, a looping effect, Lua handlers, a tween in flight and an
// animation), the process ends, a second start finds the slot and loads
// it. The loaded game shows the saved picture, holds the saved state
// field for field, sounds again and plays on as the saved one would have,
// also after its script was edited above the saved places.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "e2e/picture_diff.h"
#include "support/png_decode.h"
#include "support/run_velmora.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::uint32_t wordAt(const std::string& bytes, std::size_t at) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = word << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return word;
}

// The bytes of each top-level field of a slot, by tag (a field runs to the
// next one's start).
std::map<std::uint32_t, std::string> slotFields(const std::string& file) {
  const std::string archive = file.size() > 8 ? file.substr(8) : std::string();
  std::map<std::uint32_t, std::string> fields;
  if (archive.size() < 4) return fields;
  const std::uint32_t count = wordAt(archive, 0);
  std::map<std::uint32_t, std::uint32_t> starts;  // position -> tag
  for (std::uint32_t entry = 0; entry < count && 12 + entry * 8 <= archive.size(); ++entry) {
    starts[wordAt(archive, 8 + entry * 8)] = wordAt(archive, 4 + entry * 8);
  }
  for (auto it = starts.begin(); it != starts.end(); ++it) {
    const auto next = std::next(it);
    const std::size_t end = next == starts.end() ? archive.size() : next->first;
    fields[it->second] = archive.substr(it->first, end - it->first);
  }
  return fields;
}

// Whether a pixel lies where something moves: the animation and the
// tween's row.
bool moving(int x, int y) { return (x >= 120 && x < 128 && y >= 60 && y < 68) || (y >= 80 && y < 86 && x >= 120); }

long differencesOutsideMotion(const DecodedPng& a, const DecodedPng& b) {
  long differing = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!moving(x, y) && std::memcmp(a.pixel(x, y), b.pixel(x, y), 4) != 0) ++differing;
    }
  }
  return differing;
}

class SaveRound : public testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(VELMORA_SOURCE_DIR) / "games/fixtures/save_round", game(), fs::copy_options::recursive);
    fs::create_directories(saves());
  }
  fs::path game() const { return work_.path() / "game"; }
  fs::path saves() const { return work_.path() / "saves"; }
  fs::path at(const std::string& name) const { return work_.path() / name; }

  // A run of the fixture with its own save folder kept between runs.
  VelmoraRun play(int frames, const std::string& input, const std::string& options = "",
                  const std::string& environment = "") const {
    std::string arguments = "--headless --fixed-step --frames " + std::to_string(frames) + " " + options + " ";
    if (!input.empty()) {
      work_.write("input.txt", input);
      arguments += "--input " + at("input.txt").string() + " ";
    }
    return runProgram("VELMORA_SAVE_FOLDER=" + saves().string() + " " + environment + " " + VELMORA_BINARY_DIR +
                          "/bin/velmora",
                      arguments + game().string());
  }
  // The first run: a click past the first page, then the save; it waits
  // in the scene when frame 110 is shown.
  void saveRun() {
    const VelmoraRun run = play(120, "40 click 5 5\n", "--snapshot 110:" + at("saved.png").string());
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run.logged("Lua: saving slot1.dat")) << run.err;
    ASSERT_TRUE(fs::exists(saves() / "slot1.dat"));
    slot_ = slurpFile((saves() / "slot1.dat").string());
    fs::remove(saves() / "autosave.dat");
  }

  TempFolder work_;
  std::string slot_;
};

TEST_F(SaveRound, TheNextStartLoadsTheSavedPictureAndStateAndPlaysOn) {
  saveRun();
  // Loaded at once and left through the window: the exit autosave writes
  // the loaded game down again.
  const VelmoraRun loaded = play(30, "", "--snapshot 25:" + at("loaded.png").string(),
                                 "VELMORA_SOUND_CAPTURE=" + at("mix.raw").string());
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  EXPECT_TRUE(loaded.logged("Lua: loaded saveg.dat\n    Lua: loaded system.dat\n    Lua: loaded slot1.dat")) << loaded.err;
  EXPECT_FALSE(loaded.logged("cannot be")) << loaded.err;

  const DecodedPng saved = decodePng(at("saved.png"));
  const DecodedPng shown = decodePng(at("loaded.png"));
  ASSERT_FALSE(saved.failed || shown.failed);
  // Layers, both message layers with their styles and ruby, the placed
  // layer among the others: pixel for pixel.
  EXPECT_EQ(differencesOutsideMotion(saved, shown), 0);
  // The tween in flight is taken up at the state it ends in.
  EXPECT_TRUE(isNearColour(saved, 122, 82, 0x40C0FF));
  EXPECT_TRUE(isNearColour(shown, 152, 82, 0x40C0FF));
  EXPECT_FALSE(isNearColour(shown, 122, 82, 0x40C0FF));
  // The animation runs again where it was.
  EXPECT_FALSE(isNearColour(shown, 123, 63, 0x203040));

  // Every field written again from the loaded game is the saved one, the
  // variables among them; only the position moved on into the click wait
  // the save stood before.
  const std::map<std::uint32_t, std::string> before = slotFields(slot_);
  const std::map<std::uint32_t, std::string> after = slotFields(slurpFile((saves() / "autosave.dat").string()));
  ASSERT_FALSE(before.empty());
  for (const auto& [tag, bytes] : before) {
    SCOPED_TRACE("tag " + std::to_string(tag));
    ASSERT_TRUE(after.count(tag));
    if (tag != 3) {
      EXPECT_EQ(after.at(tag), bytes);
    }
  }
  EXPECT_EQ(after.size(), before.size());
  EXPECT_NE(before.at(30).find("f.chapter"), std::string::npos);

  // The music and the looping effect play again after the load.
  const std::string mix = slurpFile(at("mix.raw").string());
  constexpr std::size_t kFrameBytes = 44100 / 60 * 4;
  ASSERT_GT(mix.size(), 25 * kFrameBytes);
  bool sounding = false;
  for (std::size_t at = 10 * kFrameBytes; at < 25 * kFrameBytes && !sounding; ++at) sounding = mix[at] != 0;
  EXPECT_TRUE(sounding);
}

TEST_F(SaveRound, TheLoadedGameReturnsThroughItsLayersAndCalls) {
  saveRun();
  // The first click returns to the first message layer, the second one
  // through both calls: the box moves by the saved variable and the main
  // script draws its mark.
  const VelmoraRun run = play(100, "40 click 5 5\n60 click 5 5\n", "--snapshot 30:" + at("loaded.png").string() +
                                                                   " --snapshot 90:" + at("played.png").string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(run.logged("chgmsg")) << run.err;
  const DecodedPng shown = decodePng(at("loaded.png"));
  const DecodedPng played = decodePng(at("played.png"));
  ASSERT_FALSE(shown.failed || played.failed);
  EXPECT_FALSE(isNearColour(played, 125, 105, 0x203040));
  EXPECT_TRUE(isNearColour(played, 6, 105, 0x203040));
  EXPECT_TRUE(isNearColour(played, 154, 114, 0x00FF00));
  // A new page on the first layer, the side layer's text as it was.
  bool topChanged = false;
  for (int y = 0; y < 20 && !topChanged; ++y) {
    for (int x = 0; x < 110 && !topChanged; ++x) topChanged = std::memcmp(shown.pixel(x, y), played.pixel(x, y), 4) != 0;
  }
  EXPECT_TRUE(topChanged);
  for (int y = 50; y < 80; ++y) {
    for (int x = 0; x < 100; ++x) ASSERT_EQ(std::memcmp(shown.pixel(x, y), played.pixel(x, y), 4), 0) << x << "," << y;
  }
}

TEST_F(SaveRound, ASlotWhoseFilesAreGoneLoadsWhatIsStillThere) {
  saveRun();
  // The game was changed since: the looping effect and an animation cell
  // are no more.
  fs::remove(game() / "door.wav");
  fs::remove(game() / "images/cell1.png");
  const VelmoraRun run = play(30, "", "--snapshot 25:" + at("loaded.png").string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.logged("[seplay file=\"door\"]")) << run.err;
  EXPECT_TRUE(run.logged("[anime file=\"images/cell1.png\"]")) << run.err;
  EXPECT_TRUE(run.logged("Lua: loaded slot1.dat")) << run.err;
  // The rest of the scene is there as saved.
  const DecodedPng saved = decodePng(at("saved.png"));
  const DecodedPng shown = decodePng(at("loaded.png"));
  ASSERT_FALSE(saved.failed || shown.failed);
  EXPECT_EQ(differencesOutsideMotion(saved, shown), 0);
}

TEST_F(SaveRound, ASlotFindsItsPlacesAgainInAScriptEditedAboveThem) {
  saveRun();
  // A played-through copy of the unedited game, to compare with.
  const VelmoraRun plain = play(100, "40 click 5 5\n60 click 5 5\n", "--snapshot 90:" + at("plain.png").string());
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Lines inserted above every saved place: the position in the scene,
  // the return into the chapter and the return into main.
  for (const char* name : {"chapter.iet", "main.iet"}) {
    const std::string script = slurpFile((game() / name).string());
    const std::size_t line = script.find('\n') + 1;
    work_.write(std::string("game/") + name,
                script.substr(0, line) + "[var name=f.added data=1]\n[var name=f.more data=2]\n" + script.substr(line));
  }
  const VelmoraRun edited = play(100, "40 click 5 5\n60 click 5 5\n", "--snapshot 90:" + at("edited.png").string());
  ASSERT_EQ(edited.status, 0) << edited.err;
  EXPECT_EQ(edited.count("ロードデータを自己修復しました file:chapter.iet"), 2u) << edited.err;
  EXPECT_EQ(edited.count("ロードデータを自己修復しました file:main.iet"), 1u) << edited.err;
  EXPECT_FALSE(edited.logged("自己修復に失敗")) << edited.err;
  const DecodedPng want = decodePng(at("plain.png"));
  const DecodedPng got = decodePng(at("edited.png"));
  ASSERT_FALSE(want.failed || got.failed);
  EXPECT_EQ(differencesOutsideMotion(want, got), 0);
  EXPECT_TRUE(isNearColour(got, 154, 114, 0x00FF00));

  // A command that is gone is said, and the game goes on.
  std::string chapter = slurpFile((game() / "chapter.iet").string());
  const std::string gone = "[lyprop id=20 left=$f.box]\n";
  ASSERT_NE(chapter.find(gone), std::string::npos);
  work_.write("game/chapter.iet", chapter.erase(chapter.find(gone), gone.size()));
  const VelmoraRun removed = play(100, "40 click 5 5\n60 click 5 5\n");
  EXPECT_EQ(removed.status, 0);
  EXPECT_TRUE(removed.logged("ロードデータの自己修復に失敗しました file:chapter.iet index:")) << removed.err;
}

}  // namespace
