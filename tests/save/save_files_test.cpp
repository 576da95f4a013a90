// Save files through the engine executable: a game saved to a slot is
// loaded by a second process and shows the same picture and variables,
// g. variables live on in saveg.dat, and damaged files are refused with
// their reason while the game goes on.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <vector>
#include <string>

#include "e2e/picture_diff.h"
#include "script/script_block.h"
#include "storage/tagged_archive.h"
#include "support/png_decode.h"
#include "support/run_velmora.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSystemIni = "[WINDOWS]\nWIDTH=64\nHEIGHT=48\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n";

// Saved in a sub-script, two calls deep, while it waits for a click; the
// click then moves the box by a variable set before the save.
constexpr const char* kScene =
    "[lyc id=bg color=203040 width=64 height=48]\n"
    "[lyc id=box color=FF8000 width=8 height=8]\n"
    "[var name=f.x data=40][var name=g.visits data=7]\n"
    "[lyprop id=box left=$f.x top=4]\n"
    "[flip]\n"
    "[save file=slots/one.dat]\n"
    "[@]\n"
    "[lyprop id=box top=$f.x][flip][stop]\n";

std::string bytesOf(const fs::path& file) { return slurpFile(file.string()); }

std::int32_t versionOf(const std::string& bytes) {
  return static_cast<std::int32_t>(static_cast<std::uint8_t>(bytes[4]) | static_cast<std::uint8_t>(bytes[5]) << 8 |
                                   static_cast<std::uint8_t>(bytes[6]) << 16 |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[7])) << 24);
}

class SaveFiles : public testing::Test {
 protected:
  void SetUp() override {
    game_.write("system.ini", kSystemIni);
    game_.write("scene.iet", kScene);
  }
  // The first run: plays into the scene and saves.
  VelmoraRun saveRun() {
    game_.write("main.iet", "[&linetag allow=0]\n[call file=scene.iet]\n");
    return play(30);
  }
  fs::path at(const std::string& name) const { return game_.path() / name; }
  // The engine with the game folder as its save folder, as a game without
  // a save path has it: the files stay from one run to the next.
  VelmoraRun velmora(const std::string& arguments) const {
    return runProgram("VELMORA_SAVE_FOLDER=" + game_.str() + " " + VELMORA_BINARY_DIR + "/bin/velmora", arguments);
  }
  VelmoraRun play(int frames, const std::string& input = "") const {
    std::string arguments = "--headless --fixed-step --frames " + std::to_string(frames) + " ";
    if (!input.empty()) {
      game_.write("input.txt", input);
      arguments += "--input " + at("input.txt").string() + " ";
    }
    return velmora(arguments + game_.str());
  }

  TempFolder game_;
};

TEST_F(SaveFiles, ASlotSavedByOneRunIsLoadedByTheNextWithItsPictureAndVariables) {
  game_.write("main.iet", "[&linetag allow=0]\n[call file=scene.iet]\n");
  ASSERT_EQ(velmora("--headless --fixed-step --frames 30 --snapshot 20:" + at("saved.png").string() + " " +
                       game_.str()).status, 0);
  // The folder of the slot was made; every file carries its header.
  const std::string slot = bytesOf(at("slots/one.dat"));
  ASSERT_GT(slot.size(), 8u);
  EXPECT_EQ(slot.substr(0, 4), "BOWS");
  EXPECT_EQ(versionOf(slot), 1000);
  EXPECT_EQ(bytesOf(at("saveg.dat")).substr(0, 8), std::string("BOWG\xE8\x03\0\0", 8));
  EXPECT_EQ(bytesOf(at("system.dat")).substr(0, 8), std::string("BOWX\xE8\x03\0\0", 8));

  // The second run starts elsewhere and loads; its click then runs on
  // from the saved position with the saved variable.
  game_.write("main.iet", "[&linetag allow=0]\n[lyc id=bg color=000000 width=64 height=48][flip]\n"
                          "[load file=slots/one.dat]\n");
  game_.write("input.txt", "40 click 1 1\n");
  const VelmoraRun second =
      velmora("--headless --fixed-step --frames 70 --input " + at("input.txt").string() + " --snapshot 20:" +
                 at("loaded.png").string() + " --snapshot 60:" + at("clicked.png").string() + " " + game_.str());
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_FALSE(second.logged("cannot be")) << second.err;

  const DecodedPng saved = decodePng(at("saved.png"));
  const DecodedPng loaded = decodePng(at("loaded.png"));
  const DecodedPng clicked = decodePng(at("clicked.png"));
  ASSERT_FALSE(saved.failed || loaded.failed || clicked.failed);
  EXPECT_EQ(comparePictures(saved, loaded).pixels, 0u);
  EXPECT_EQ(saved.pixel(44, 6)[0], 0xFF);  // the box where it was saved
  // f.x came back as 40: the click moved the box down to it.
  EXPECT_EQ(clicked.pixel(44, 44)[0], 0xFF);
  EXPECT_EQ(clicked.pixel(44, 6)[0], 0x20);
}

TEST_F(SaveFiles, GlobalVariablesAreKeptAcrossRunsInTheGlobalFile) {
  ASSERT_EQ(saveRun().status, 0);
  // A run that never saves finds g.visits from the first one.
  game_.write("main.iet", "[&linetag allow=0]\n[lyc id=bg color=000000 width=64 height=48]\n"
                          "[lyc id=mark color=00FF00 width=2 height=2][lyprop id=mark left=$g.visits top=0][flip][stop]\n");
  const VelmoraRun second = velmora("--headless --fixed-step --frames 5 --snapshot 3:" + at("g.png").string() +
                                       " " + game_.str());
  ASSERT_EQ(second.status, 0);
  const DecodedPng picture = decodePng(at("g.png"));
  ASSERT_FALSE(picture.failed);
  EXPECT_EQ(picture.pixel(7, 0)[1], 0xFF);
  EXPECT_EQ(picture.pixel(0, 0)[1], 0x00);
}

TEST_F(SaveFiles, TextReadInOneRunIsSkippedInTheNext) {
  // Command skip passes text already read and stops at the first unread.
  game_.write("main.iet", "[&linetag allow=0]\n[skip allow=1]\n[exec command=skip]\n"
                          "[lyc id=a color=FF0000 width=64 height=48][flip]\nPage one.[@]\n"
                          "[lyc id=b color=0000FF width=64 height=48][flip]\nPage two.[@]\n"
                          "[lyc id=c color=00FF00 width=64 height=48][flip][stop]\n");
  const std::string shot = at("skipped.png").string();
  auto shown = [&] {
    const VelmoraRun run = velmora("--headless --fixed-step --frames 30 --snapshot 20:" + shot + " " + game_.str());
    EXPECT_EQ(run.status, 0);
    return decodePng(shot);
  };
  // A first run stops at the unread page; a run that clicks through reads
  // both.
  EXPECT_TRUE(isNearColour(shown(), 40, 40, 0xFF0000));
  ASSERT_EQ(play(60, "10 click 1 1\n30 click 1 1\n").status, 0);
  EXPECT_TRUE(isNearColour(shown(), 40, 40, 0x00FF00));
  // What was read lives in saveg.dat.
  fs::remove(at("saveg.dat"));
  EXPECT_TRUE(isNearColour(shown(), 40, 40, 0xFF0000));
}

struct DamagedCase {
  const char* name;
  std::string (*damage)(const std::string& good);
  const char* reason;
};

std::string withVersion(std::string bytes, std::int32_t version) {
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(4 + i)] = static_cast<char>(static_cast<std::uint32_t>(version) >> (8 * i));
  return bytes;
}

const DamagedCase kDamaged[] = {
    {"empty", [](const std::string&) { return std::string(); }, "shorter than its header"},
    {"header_cut", [](const std::string& good) { return good.substr(0, 6); }, "shorter than its header"},
    {"wrong_magic", [](const std::string& good) { return "BOX" + good.substr(3); }, "not a save file (no BOW header)"},
    {"unknown_type", [](const std::string& good) { return "BOWQ" + good.substr(4); }, "unknown type letter"},
    {"version_999", [](const std::string& good) { return withVersion(good, 999); }, "unsupported version 999"},
    {"version_1100", [](const std::string& good) { return withVersion(good, 1100); }, "unsupported version 1100"},
    {"stream_halved", [](const std::string& good) { return good.substr(0, good.size() / 2); }, "damaged data"},
    {"stream_tail_cut", [](const std::string& good) { return good.substr(0, good.size() - 3); }, "damaged data"},
    {"random_bytes",
     [](const std::string& good) {
       std::mt19937 random(7);
       std::string bytes = good;
       for (char& byte : bytes) byte = static_cast<char>(random());
       return bytes;
     },
     "not a save file (no BOW header)"},
    {"random_stream",
     [](const std::string& good) {
       std::mt19937 random(11);
       std::string bytes = good.substr(0, 8);
       for (int i = 0; i < 300; ++i) bytes += static_cast<char>(random());
       return bytes;
     },
     "damaged data"},
};

TEST_F(SaveFiles, DamagedFilesAreRefusedWithTheirReasonAndTheGameGoesOn) {
  ASSERT_EQ(saveRun().status, 0);
  const std::string good = bytesOf(at("slots/one.dat"));
  ASSERT_GT(good.size(), 8u);
  // The game loads the file, then shows a green mark over a blue screen.
  game_.write("main.iet", "[&linetag allow=0]\n[lyc id=bg color=0000FF width=64 height=48][flip]\n"
                          "[load file=bad.dat]\n"
                          "[lyc id=top color=00FF00 width=4 height=4][flip][stop]\n");
  for (const DamagedCase& damaged : kDamaged) {
    SCOPED_TRACE(damaged.name);
    game_.write("bad.dat", damaged.damage(good));
    const std::string snapshot = at(std::string(damaged.name) + ".png").string();
    const VelmoraRun run = velmora("--headless --fixed-step --frames 5 --snapshot 3:" + snapshot + " " + game_.str());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.logged(std::string("save file bad.dat cannot be read: ") + damaged.reason)) << run.err;
    const DecodedPng picture = decodePng(snapshot);
    ASSERT_FALSE(picture.failed);
    EXPECT_EQ(picture.pixel(1, 1)[1], 0xFF);   // the game went on
    EXPECT_EQ(picture.pixel(30, 30)[2], 0xFF);  // nothing of the slot shows
    EXPECT_EQ(picture.pixel(44, 6)[0], 0x00);
  }
  // The highest version still read loads as a slot.
  game_.write("bad.dat", withVersion(good, 1099));
  const VelmoraRun run = velmora("--headless --fixed-step --frames 5 " + game_.str());
  EXPECT_FALSE(run.logged("cannot be read")) << run.err;
}

std::uint32_t wordIn(const std::string& bytes, std::size_t at) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = word << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return word;
}

std::string wordBytes(std::uint32_t word) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(word >> shift);
  return bytes;
}

// The slot with the field of one tag replaced by other bytes.
std::string withField(const std::string& slot, std::uint32_t tag, const std::string& field) {
  const std::string archive = slot.substr(8);
  std::map<std::uint32_t, std::uint32_t> starts;  // position -> tag
  for (std::uint32_t entry = 0; entry < wordIn(archive, 0); ++entry) {
    starts[wordIn(archive, 8 + entry * 8)] = wordIn(archive, 4 + entry * 8);
  }
  std::map<std::uint32_t, std::string> fields;
  for (auto it = starts.begin(); it != starts.end(); ++it) {
    const auto next = std::next(it);
    fields[it->second] = archive.substr(it->first, (next == starts.end() ? archive.size() : next->first) - it->first);
  }
  fields[tag] = field;
  std::string table = wordBytes(static_cast<std::uint32_t>(fields.size())), data;
  const std::size_t base = 4 + fields.size() * 8;
  for (const auto& [each, bytes] : fields) {
    table += wordBytes(each) + wordBytes(static_cast<std::uint32_t>(base + data.size()));
    data += bytes;
  }
  return slot.substr(0, 8) + table + data;
}

TEST_F(SaveFiles, ASlotWhoseRecordsSaveOrLoadIsRestoredWithoutThem) {
  ASSERT_EQ(saveRun().status, 0);
  // The page of the message layer claims to have loaded a slot (itself)
  // and saved one: replayed, they would load without end.
  CTaggedArchive records;
  const std::map<std::string, std::vector<CScriptBlock>> page = {
      {"", {CScriptBlock("load", {{"file", "bad.dat"}}, 1), CScriptBlock("save", {{"file", "other.dat"}}, 1)}}};
  records.write(24, page);
  records.finish();
  const std::string written(reinterpret_cast<const char*>(records.buffer()->data()), records.buffer()->size());
  game_.write("bad.dat", withField(bytesOf(at("slots/one.dat")), 24, written.substr(12)));
  game_.write("main.iet", "[&linetag allow=0]\n[load file=bad.dat]\n[stop]\n");
  const std::string shot = at("loaded.png").string();
  const VelmoraRun run = velmora("--headless --fixed-step --frames 5 --snapshot 3:" + shot + " " + game_.str());
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.logged("save file bad.dat cannot be read: a saved game is being loaded")) << run.err;
  EXPECT_TRUE(run.logged("save file other.dat cannot be written: a saved game is being loaded")) << run.err;
  EXPECT_FALSE(fs::exists(at("other.dat")));
  const DecodedPng picture = decodePng(shot);
  ASSERT_FALSE(picture.failed);
  EXPECT_EQ(picture.pixel(44, 6)[0], 0xFF);  // the slot's scene

  // Without its position a slot is no game to go on with.
  const std::string slot = bytesOf(at("slots/one.dat"));
  game_.write("bad.dat", slot.substr(0, 8) + written);  // a slot of the page alone
  const VelmoraRun unplaced = velmora("--headless --fixed-step --frames 5 " + game_.str());
  EXPECT_TRUE(unplaced.logged("save file bad.dat cannot be read: damaged data (no position)")) << unplaced.err;
}

TEST_F(SaveFiles, AMissingSlotIsReportedAndAMissingGlobalFileIsNot) {
  game_.write("main.iet", "[&linetag allow=0]\n[load file=nothing.dat][stop]\n");
  const VelmoraRun run = play(5);
  EXPECT_TRUE(run.logged("save file nothing.dat cannot be read: No such file or directory")) << run.err;
  EXPECT_FALSE(run.logged("saveg.dat")) << run.err;
}

struct LoadTypeCase {
  const char* parameters;
  bool blended;  // frame 20 shows the old and the loaded picture at once
};

TEST_F(SaveFiles, ALoadWithATypeShowsTheLoadedGameThroughItsTransition) {
  game_.write("main.iet", "[&linetag allow=0]\n[call file=red.iet]\n[stop]\n");
  game_.write("red.iet", "[lyc id=bg color=FF0000 width=64 height=48][flip]\n[save file=slot.dat]\n[stop]\n");
  ASSERT_EQ(play(5).status, 0);
  const LoadTypeCase cases[] = {{"", false}, {" type=1 time=500", true}, {" type=0", false}};
  for (const LoadTypeCase& each : cases) {
    SCOPED_TRACE(each.parameters);
    // Blue until frame 7, then the red slot is loaded.
    game_.write("main.iet", std::string("[&linetag allow=0]\n[lyc id=bg color=0000FF width=64 height=48][flip]\n"
                                        "[wait time=100]\n[load file=slot.dat") + each.parameters + "]\n[stop]\n");
    const VelmoraRun run = velmora("--headless --fixed-step --frames 60 --snapshot 20:" + at("mid.png").string() +
                                   " --snapshot 50:" + at("end.png").string() + " " + game_.str());
    ASSERT_EQ(run.status, 0);
    const DecodedPng mid = decodePng(at("mid.png"));
    const DecodedPng end = decodePng(at("end.png"));
    ASSERT_FALSE(mid.failed || end.failed);
    EXPECT_EQ(mid.pixel(30, 30)[0] > 0 && mid.pixel(30, 30)[2] > 0, each.blended);
    EXPECT_TRUE(isNearColour(end, 30, 30, 0xFF0000));
  }
}

struct AutosaveCase {
  const char* allow;
  bool click;      // the click leads to the end of the script: no exit autosave
  bool expected;   // autosave.dat is written
};

TEST_F(SaveFiles, AutosaveWritesAtClickWaitsOrOnLeavingAsItsModeSays) {
  const AutosaveCase cases[] = {
      {"0", false, false},  // never
      {"1", true, false},   // the game finished by itself
      {"1", false, true},   // left through the window (the frame limit)
      {"2", true, true},    // at the click wait
      {"7", false, false},  // not a mode: unchanged
  };
  for (const AutosaveCase& each : cases) {
    SCOPED_TRACE(std::string(each.allow) + (each.click ? " click" : ""));
    fs::remove(at("autosave.dat"));
    game_.write("main.iet", std::string("[&linetag allow=0]\n[autosave allow=") + each.allow +
                                "]\n[lyc id=bg color=203040 width=64 height=48][flip][@]\n");
    ASSERT_EQ(play(30, each.click ? "10 click 1 1\n" : "").status, 0);
    EXPECT_EQ(fs::exists(at("autosave.dat")), each.expected);
    if (each.expected) {
      EXPECT_EQ(bytesOf(at("autosave.dat")).substr(0, 4), "BOWS");
    }
  }
}

}  // namespace
