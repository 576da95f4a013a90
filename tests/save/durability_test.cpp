// Save files survive what the machine does to a running game: a disk that
// fills up (a small tmpfs, where it can be mounted, and a file-size limit
// the kernel enforces) or a folder that cannot be written (a read-only
// tmpfs) fails the write as the system reports it and keeps the previous
// file, and an engine killed with SIGKILL at random moments
// of a stream of autosaves always leaves a file the next start loads.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "save/save_file.h"
#include "script/velmora_variables.h"
#include "storage/tagged_archive.h"
#include "support/png_decode.h"
#include "support/run_velmora.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSystemIni = "[WINDOWS]\nWIDTH=64\nHEIGHT=48\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n";

// The files of a folder that are not these names: temporary files left.
std::vector<std::string> strayFiles(const fs::path& folder, const std::vector<std::string>& expected) {
  std::vector<std::string> stray;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) stray.push_back(name);
  }
  return stray;
}

// A slot's f. variable, read from the file as a load reads it; "" when the
// file is no save file.
std::string slotVariable(const std::string& bytes, const std::string& name) {
  CSaveFileContents contents;
  std::string reason;
  if (decodeSaveFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), contents, reason)) return "";
  CTaggedArchive archive;
  archive.attach(contents.stream);
  CVelmoraVariables variables;
  archive.read(30, variables);
  if (archive.missedReads() != 0) return "";
  return variables.getString(name);
}

ino_t inodeOf(const fs::path& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

// How a disk refuses the engine's writes.
struct DiskCase {
  const char* name;
  const char* reason;  // the step and what the system says
  // Prepares the save folder (false: not possible here) and gives the
  // shell words that start the engine.
  std::function<bool(const fs::path& saves, std::string& launcher)> prepare;
  std::function<void(const fs::path& saves)> fill;
};

const DiskCase kDisks[] = {
    {"tmpfs_full", "write: No space left on device",
     [](const fs::path& saves, std::string&) {
       return geteuid() == 0 && ::mount("tmpfs", saves.c_str(), "tmpfs", 0, "size=64k") == 0;
     },
     // What is left after the filler holds the small global files but not
     // a second copy of the slot.
     [](const fs::path& saves) {
       std::vector<char> block(4096, 'x');
       const int fd = ::open((saves / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
       while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
       }
       ::close(fd);
       (void)::truncate((saves / "filler").c_str(), static_cast<off_t>(fs::file_size(saves / "filler")) - 4096);
     }},
    {"file_size_limit", "write: File too large",
     [](const fs::path&, std::string& launcher) {
       // Files may not grow past 6 KiB: the bigger slot's write stops short.
       launcher = "bash -c 'trap \"\" XFSZ; ulimit -f 6; exec \"$0\" \"$@\"' ";
       return true;
     },
     [](const fs::path&) {}},
    // A folder that cannot be written at all, even by root.
    {"read_only", "create: Read-only file system",
     [](const fs::path& saves, std::string&) {
       return geteuid() == 0 && ::mount("tmpfs", saves.c_str(), "tmpfs", 0, "size=64k") == 0;
     },
     [](const fs::path& saves) {
       ASSERT_EQ(::mount("tmpfs", saves.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
     }},
};

void PrintTo(const DiskCase& disk, std::ostream* out) { *out << disk.name; }

class RefusingDisk : public testing::TestWithParam<DiskCase> {
 protected:
  void TearDown() override {
    if (mounted_) (void)::umount2(saves().c_str(), MNT_DETACH);
  }
  fs::path saves() const { return work_.path() / "saves"; }
  VelmoraRun play(const std::string& launcher, const std::string& script, const std::string& options = "") const {
    work_.write("game/main.iet", script);
    return runProgram("VELMORA_SAVE_FOLDER=" + saves().string() + " " + launcher + VELMORA_BINARY_DIR + "/bin/velmora",
                      "--headless --fixed-step --frames 5 " + options + " " + (work_.path() / "game").string());
  }

  TempFolder work_;
  bool mounted_ = false;
};

TEST_P(RefusingDisk, AWriteTheDiskRefusesKeepsThePreviousSlot) {
  const DiskCase& disk = GetParam();
  work_.write("game/system.ini", kSystemIni);
  fs::create_directories(saves());
  std::string launcher;
  if (!disk.prepare(saves(), launcher)) GTEST_SKIP() << "no tmpfs can be mounted here";
  mounted_ = std::string(disk.name) != "file_size_limit";

  // The games save in a file of their own, so that the loading main.iet
  // may differ.
  work_.write("game/first.iet", "[lyc id=bg color=FF0000 width=64 height=48]\n"
                                "[var name=f.v data=first][save file=slot.dat][stop]\n");
  const VelmoraRun first = play(launcher, "[&linetag allow=0]\n[call file=first.iet]\n[stop]\n");
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string slot = slurpFile((saves() / "slot.dat").string());
  ASSERT_EQ(slotVariable(slot, "f.v"), "first") << first.err << slot.size();
  disk.fill(saves());

  // A bigger game cannot be written down: its slot fails as the disk says.
  std::string big = "[lyc id=bg color=00FF00 width=64 height=48][var name=f.v data=second]\n";
  for (int i = 0; i < 200; ++i) big += "[var name=f.filler" + std::to_string(i) + " data=abcdefghijklmnopqrstuvwxyz]\n";
  work_.write("game/big.iet", big + "[save file=slot.dat][stop]\n");
  const VelmoraRun second = play(launcher, "[&linetag allow=0]\n[call file=big.iet]\n[stop]\n");
  EXPECT_EQ(second.status, 0);
  EXPECT_TRUE(second.logged(std::string("save file slot.dat cannot be written: ") + disk.reason)) << second.err;
  EXPECT_EQ(slurpFile((saves() / "slot.dat").string()), slot);
  EXPECT_EQ(strayFiles(saves(), {"slot.dat", "saveg.dat", "system.dat", "filler"}), std::vector<std::string>());

  // The previous slot loads and shows its picture.
  const std::string shot = (work_.path() / "loaded.png").string();
  const VelmoraRun third =
      play(launcher, "[&linetag allow=0]\n[load file=slot.dat]\n[stop]\n", "--snapshot 3:" + shot);
  EXPECT_EQ(third.status, 0) << third.err;
  EXPECT_FALSE(third.logged("cannot be read")) << third.err;
  const DecodedPng picture = decodePng(shot);
  ASSERT_FALSE(picture.failed);
  EXPECT_TRUE(isNearColour(picture, 10, 10, 0xFF0000));
}

INSTANTIATE_TEST_SUITE_P(Disks, RefusingDisk, testing::ValuesIn(kDisks),
                         [](const testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.name); });

// Each start takes up the autosave the last one left and goes on counting
// pages; every click wait writes the autosave again.
constexpr const char* kAutosaveStream =
    "[&linetag allow=0]\n"
    "[var name=t.saved system=file_exist file=autosave.dat save=1]\n"
    "[if estimate=$t.saved==1]\n[load file=autosave.dat]\n[/if]\n"
    "[autosave allow=2]\n"
    "[lyc id=bg color=203040 width=64 height=48]\n"
    "[font size=8 left=2 top=2 width=60 height=44]\n"
    "*again\n"
    "[var name=f.n data=$f.n+1]\n"
    "[lyprop id=bg left=$f.n]\n"
    "A page of text.[@]\n"
    "[rp]\n"
    "[jump label=again]\n";

TEST(KilledEngine, AnEngineKilledDuringAStreamOfAutosavesAlwaysLeavesAFileThatLoads) {
  TempFolder work;
  work.write("game/system.ini", kSystemIni);
  work.write("game/main.iet", kAutosaveStream);
  std::string clicks;
  for (int frame = 2; frame < 4000; frame += 2) clicks += std::to_string(frame) + " click 1 1\n";
  const fs::path input = work.write("input.txt", clicks);
  const fs::path saves = work.path() / "saves";
  fs::create_directories(saves);
  const std::string engine = std::string(VELMORA_BINARY_DIR) + "/bin/velmora";
  const std::string log = (work.path() / "log.txt").string();

  std::mt19937 random(31);
  // Microseconds after the run's first autosave: every other frame writes
  // one, each in well under a millisecond here.
  std::uniform_int_distribution<int> moment(0, 4000);
  constexpr int kKills = 200;
  int previous = 0;
  int found = 0;
  int leftBehind = 0;  // kills between a temporary file and its rename
  for (int kill = 0; kill < kKills; ++kill) {
    const ino_t before = inodeOf(saves / "autosave.dat");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::setenv("VELMORA_SAVE_FOLDER", saves.c_str(), 1);
      ::setenv("VELMORA_NO_MESSAGE_BOXES", "1", 1);
      ::execl(engine.c_str(), "velmora", "--headless", "--fixed-step", "--frames", "3999", "--input", input.c_str(),
              (work.path() / "game").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The kill lands in the stream, however long the start took: once an
    // autosave replaced the file, at a random moment.
    for (int wait = 0; wait < 10000 && inodeOf(saves / "autosave.dat") == before; ++wait) ::usleep(200);
    ::usleep(static_cast<useconds_t>(moment(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    // The start found and read what the kill before left.
    ASSERT_EQ(slurpFile(log).find("cannot be read"), std::string::npos) << "after kill " << kill << ": " << slurpFile(log);
    if (!fs::exists(saves / "autosave.dat")) continue;
    ++found;
    leftBehind += strayFiles(saves, {"autosave.dat", "saveg.dat", "system.dat"}).empty() ? 0 : 1;
    const std::string pages = slotVariable(slurpFile((saves / "autosave.dat").string()), "f.n");
    ASSERT_FALSE(pages.empty()) << "after kill " << kill;
    // Never a step back: no start began again from nothing.
    ASSERT_GE(std::stoi(pages), previous) << "after kill " << kill;
    previous = std::stoi(pages);
  }
  EXPECT_EQ(found, kKills);
  // Kills did land in the middle of writes (about half of them here).
  EXPECT_GT(leftBehind, 0);
  // What the kills left half written goes with the next whole write.
  const VelmoraRun last = runProgram("VELMORA_SAVE_FOLDER=" + saves.string() + " " + engine,
                                     "--headless --fixed-step --frames 10 --input " + input.string() + " " +
                                         (work.path() / "game").string());
  EXPECT_FALSE(last.logged("cannot be")) << last.err;
  EXPECT_EQ(strayFiles(saves, {"autosave.dat", "saveg.dat", "system.dat"}), std::vector<std::string>());
  // The stream went on across the kills: each run wrote at least once.
  EXPECT_GE(previous, kKills);
}

}  // namespace
