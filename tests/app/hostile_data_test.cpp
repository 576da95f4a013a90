// Damaged and hostile game data run through the real programs under a
// memory and a time limit: each must end cleanly, say what it found and
// stay within the memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/psd_builder.h"
#include "storage/archive_bytes.h"
#include "support/real_fixtures.h"
#include "support/run_velmora.h"
#include "support/temp_folder.h"

namespace {

using archive_bytes::word;

// Address space for one run: a headless game needs about 600 MB of it, so
// any allocation of a gigabyte fails here. The time limit guards against
// hangs only.
constexpr int kMemoryKilobytes = 800000;
constexpr int kSeconds = 20;
constexpr int kTimedOut = 124;

const std::string kTraced = "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n";

std::string binary(const std::string& program) { return std::string(VELMORA_BINARY_DIR) + "/bin/" + program; }

// The memory limit: the address space in a plain build; under
// AddressSanitizer, whose shadow memory needs a vast address space, the
// resident memory it watches itself.
std::string memoryLimit() {
#if defined(__SANITIZE_ADDRESS__)
  return "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=" +
         std::to_string(kMemoryKilobytes / 1000 + 400) + "\"; ";
#else
  return "ulimit -v " + std::to_string(kMemoryKilobytes) + "; ";
#endif
}

VelmoraRun runLimited(const std::string& program, const std::string& arguments) {
  return runProgram("bash -c '" + memoryLimit() + "exec timeout -k 5 " + std::to_string(kSeconds) +
                        " \"$0\" \"$@\"' " + binary(program),
                    arguments);
}

// A pf0 archive of `entries` whose index declares `declared` bytes for the
// last one.
std::string pf0WithLastSize(const std::vector<archive_bytes::CEntry>& entries, std::uint32_t declared) {
  std::vector<archive_bytes::CRecord> records;
  std::uint32_t offset = static_cast<std::uint32_t>(7 + 268 * entries.size());
  std::string data;
  for (const auto& entry : entries) {
    records.push_back({entry.name, offset, static_cast<std::uint32_t>(entry.data.size())});
    offset += static_cast<std::uint32_t>(entry.data.size());
    data += entry.data;
  }
  records.back().size = declared;
  return archive_bytes::pf0Index(records) + data;
}

// testorig.jpg with the frame header saying 16000 x 16000.
std::string jpegDeclaring16000() {
  std::string jpeg = slurpFile(realFixtures() + "jpeg/libjpeg-turbo/testorig.jpg");
  const std::size_t frame = jpeg.find("\xFF\xC0");
  if (frame == std::string::npos || frame + 9 > jpeg.size()) return {};
  for (const std::size_t at : {frame + 5, frame + 7}) {
    jpeg[at] = static_cast<char>(16000 >> 8);
    jpeg[at + 1] = static_cast<char>(16000 & 0xFF);
  }
  return jpeg;
}

// A pf3 archive of one script whose index is damaged: the nested record of
// the entry stops before its size.
std::string pf3WithCutRecord(const std::string& script) {
  const std::string header = word(0) + archive_bytes::text("root.pfs") + word(0);
  const std::string map = word(0) + word(1) + archive_bytes::text("main.iet") +
                          word(static_cast<std::uint32_t>(header.size())) + header;
  return archive_bytes::taggedIndex(3, map, defaultPackIndexKey()) + script;
}

// A pf3 archive whose index is whole but names an entry with bytes no file
// name holds.
std::string pf3NamingControlBytes() {
  return archive_bytes::taggedIndex(3, archive_bytes::indexMap(3, {{std::string("snd.wav\x10\0", 9), 0, 0}}),
                                    defaultPackIndexKey());
}

// A flattened 4-channel PSD of width x height packed rows whose row counts
// each promise `rowBytes` bytes, followed by `rows` bytes of row data.
std::string packedPsd(std::uint32_t width, std::uint32_t height, int rowBytes, std::size_t rows) {
  PsdBytes psd;
  psd.header(4, width, height).u32(0).u16(1);
  for (std::uint32_t row = 0; row < 4 * height; ++row) psd.u16(rowBytes);
  psd.bytes.resize(psd.bytes.size() + rows, 0);
  return std::string(psd.bytes.begin(), psd.bytes.end());
}

// A traced game (with `ini` added to its system.ini) that shows the picture
// `file` holding `bytes` with lyc, then goes on.
std::function<std::string(const TempFolder&)> showing(const std::string& file, const std::string& bytes,
                                                       const std::string& ini = "") {
  return [=](const TempFolder& game) {
    game.write("system.ini", kTraced + ini);
    game.write(file, bytes);
    game.write("main.iet", "[lyc id=1 file=" + file + "]\n[var name=f.a data=after]\n");
    return std::string();
  };
}

struct CHostileCase {
  const char* what;
  // Writes the game into the folder; returns extra arguments before it.
  std::function<std::string(const TempFolder&)> make;
  const char* program;
  int status;
  std::vector<std::string> said;     // on stderr (or stdout for the tools)
  std::vector<std::string> notSaid;  // nowhere
};

TEST(HostileData, EndsCleanlyAndSaysWhy) {
  const std::string huge(10u << 20, '1');
  const std::vector<CHostileCase> cases = {
      {"pf0 entry declaring 0xFFFFFFF0 bytes: the script, then system.ini",
       [](const TempFolder& game) {
         game.write("root.pfs", pf0WithLastSize({{"system.ini", kTraced}, {"main.iet", "[var name=f.a data=ok]\n"}},
                                                0xFFFFFFF0u));
         return std::string();
       },
       "velmora", 0, {"main.iet(1): var data=\"ok\" name=\"f.a\""}, {}},
      {"pf0 system.ini declaring 0xFFFFFFF0 bytes",
       [](const TempFolder& game) {
         game.write("root.pfs", pf0WithLastSize({{"main.iet", "[var name=f.a data=ok]\n"}, {"system.ini", kTraced}},
                                                0xFFFFFFF0u));
         return std::string();
       },
       "velmora", 0, {"main.iet(1): var data=\"ok\""}, {}},
      {"velmora-pack list of an entry longer than its archive",
       [](const TempFolder& game) {
         game.write("root.pfs", pf0WithLastSize({{"main.iet", "abc"}}, 0xFFFFFFF0u));
         return std::string("list ");
       },
       "velmora-pack", 1, {"main.iet\t3\t", "holds only 3 of its 4294967280 bytes"}, {}},
      {"pf3 index that is not one: no <OK>",
       [](const TempFolder& game) {
         game.write("root.pfs", archive_bytes::taggedIndex(3, std::string(64, '\xEE'), TPackIndexKey{}));
         return std::string();
       },
       "velmora", 1, {"root.pfs <NG>"}, {"<OK>"}},
      {"velmora-pack list of a pf3 index that is not one",
       [](const TempFolder& game) {
         game.write("root.pfs", archive_bytes::taggedIndex(3, std::string(64, '\xEE'), TPackIndexKey{}));
         return std::string("list ");
       },
       "velmora-pack", 1, {"not a pack archive"}, {}},
      {"velmora-check of a pf3 index that is not one",
       [](const TempFolder& game) {
         game.write("root.pfs", archive_bytes::taggedIndex(3, std::string(64, '\xEE'), TPackIndexKey{}));
         return std::string();
       },
       "velmora-check", 1, {"not a readable pack archive"}, {}},
      {"UTF-8 system.ini with a byte-order mark and a character ending in a lead byte",
       [](const TempFolder& game) {
         game.write("system.ini", "\xEF\xBB\xBF[WINDOWS]\nCAPTION=あ\nDEBUG_MODE=1\nCHARSET=utf-8\nDEBUG_LEVEL=3\n");
         game.write("main.iet", "[var name=f.a data=traced]\n");
         return std::string();
       },
       "velmora", 0, {"main.iet(1): var data=\"traced\""}, {}},
      {"an [if] and a quoted value left open",
       [](const TempFolder& game) {
         game.write("system.ini", kTraced);
         game.write("main.iet", "[var name=f.a data=1]\n[exit]\n[if exp=1]\n[var name=f.b data=\"open]\n[exit]\n");
         return std::string();
       },
       "velmora", 0,
       {"main.iet(3): if に対応する /if が見つからないまま", "main.iet(4): \" で始まる値が閉じられないまま"}, {}},
      {"velmora-check of a [loop] left open",
       [](const TempFolder& game) {
         game.write("system.ini", kTraced);
         game.write("main.iet", "[p]\n[loop]\n[p]\n");
         return std::string();
       },
       "velmora-check", 1, {"main.iet(2): loop に対応する /loop が見つからないまま"}, {}},
      {"a 3 KB JPEG declaring 16000 x 16000", showing("big.jpg", jpegDeclaring16000()), "velmora", 0, {"JPEG picture of 16000 x 16000 refused", "var data=\"after\""}, {}},
      // Evaluating it still costs about 80 bytes per byte; its reading is
      // no longer kept on top of that.
      {"a 4 MB expression, twice",
       [](const TempFolder& game) {
         std::string sum = "$1";
         sum.reserve(4u << 20);
         while (sum.size() + 2 < (4u << 20)) sum += "+1";
         game.write("system.ini", "[WINDOWS]\nCHARSET=utf-8\n");
         game.write("main.iet", "[var name=f.a data=" + sum + "]\n[var name=f.a data=" + sum + "]\n");
         return std::string();
       },
       "velmora", 0, {}, {}},
      {"a 10 MB word in --input",
       [&huge](const TempFolder& game) {
         game.write("system.ini", kTraced);
         game.write("main.iet", "[p]\n");
         game.write("input.txt", huge + " key 13 down\n");
         return "--input " + (game.path() / "input.txt").string() + " ";
       },
       "velmora", 2, {"is not a frame number"}, {huge.substr(0, 1000)}},
      {"a game folder whose path is not UTF-8",
       [](const TempFolder& game) {
         game.write("g\xFF\xFE/system.ini", kTraced);
         game.write("g\xFF\xFE/main.iet", "[var name=f.a data=found]\n");
         return "'" + (game.path() / "g\xFF\xFE").string() + "'";
       },
       "velmora", 0, {"var data=\"found\""}, {"does not exist"}},
      {"damaged pictures that already fail cleanly",
       [](const TempFolder& game) {
         game.write("system.ini", kTraced);
         game.write("cut.png", slurpFile(realFixtures() + "png/pngsuite/basn2c08.png").substr(0, 100));
         game.write("cut.psd", "8BPS\0\1" + std::string(20, '\xFF'));
         game.write("main.iet", "[lyc id=1 file=cut.png]\n[lyc id=2 file=cut.psd]\n[var name=f.a data=after]\n");
         return std::string();
       },
       "velmora", 0, {"var data=\"after\""}, {}},
      {"velmora-check of an entry longer than its archive",
       [](const TempFolder& game) {
         game.write("root.pfs", pf0WithLastSize({{"main.iet", "[p]\n"}}, 0xFFFFFFF0u));
         return std::string();
       },
       "velmora-check", 1, {"'root.pfs': 'main.iet': the archive holds only 4 of its 4294967280 bytes"}, {}},
      {"velmora-check of a pf0 cut to 10 bytes, the boot script with it",
       [](const TempFolder& game) {
         game.write("root.pfs", archive_bytes::archive(0, {{"main.iet", "[p]\n"}}).substr(0, 10));
         return std::string();
       },
       "velmora-check", 1, {"'root.pfs': its index announces 1 entries but holds only 0", "main.iet: the boot script cannot be read"}, {}},
      {"velmora-pack list of a pf0 cut to 100 bytes",
       [](const TempFolder& game) {
         game.write("root.pfs",
                    archive_bytes::archive(0, {{"a.txt", "a"}, {"b.txt", "b"}}).substr(0, 7 + 268 + 100));
         return std::string("list ");
       },
       "velmora-pack", 1, {"a.txt\t0\t", "its index announces 2 entries but holds only 1", "holds only 0 of its 1 bytes"}, {}},
      {"pf3 whose entry record is cut: no script is run from it",
       [](const TempFolder& game) {
         game.write("root.pfs", pf3WithCutRecord("[var name=f.a data=never]\n"));
         return std::string();
       },
       "velmora", 1, {"root.pfs <NG>"}, {"<OK>", "never"}},
      {"velmora-pack list of a pf3 whose entry record is cut",
       [](const TempFolder& game) {
         game.write("root.pfs", pf3WithCutRecord("[p]\n"));
         return std::string("list ");
       },
       "velmora-pack", 1, {"not a pack archive"}, {}},
      {"velmora-check of a pf3 whose entry record is cut",
       [](const TempFolder& game) {
         game.write("root.pfs", pf3WithCutRecord("[p]\n"));
         return std::string();
       },
       "velmora-check", 1, {"root.pfs: not a readable pack archive"}, {}},
      {"velmora-pack list of a pf3 index with bytes after its map",
       [](const TempFolder& game) {
         game.write("root.pfs", archive_bytes::taggedIndex(3, archive_bytes::indexMap(3, {{"a", 0, 0}, {"b", 0, 0}}, 1),
                                                           defaultPackIndexKey()));
         return std::string("list ");
       },
       "velmora-pack", 1, {"not a pack archive"}, {"a\t"}},
      {"velmora-pack list of a pf3 index naming control bytes",
       [](const TempFolder& game) {
         game.write("root.pfs", pf3NamingControlBytes());
         return std::string("list ");
       },
       "velmora-pack", 1, {"not a pack archive"}, {"snd.wav"}},
      {"velmora-check of a game without its boot script",
       [](const TempFolder& game) {
         game.write("system.ini", "[WINDOWS]\nBOOT=start.iet\n");
         game.write("other.iet", "[p]\n");
         return std::string();
       },
       "velmora-check", 1, {"start.iet: the boot script cannot be read: the engine cannot start"}, {}},
      {"velmora-font --list of a folder",
       [](const TempFolder& game) { return "--list " + game.str(); },
       "velmora-font", 1, {"not a file"}, {}},
      {"velmora-font --list of /dev/zero",
       [](const TempFolder&) { return std::string("--list /dev/zero"); },
       "velmora-font", 1, {"'/dev/zero': not a file"}, {}},
      {"a 64 KB PSD promising 8000 x 8000 packed pixels it does not hold",
       showing("cut.psd", packedPsd(8000, 8000, 126, 1000)), "velmora", 0, {"[lyc file=\"cut.psd\"]", "PSD picture of 8000 x 8000 refused: its pixel data ends part-way", "var data=\"after\""}, {}},
      {"a PSD larger than any picture may be without a cache", showing("big.psd", packedPsd(10000, 10000, 158, 0)),
       "velmora", 0, {"PSD picture of 10000 x 10000 refused: it would take 382 MB, more than the 256 MB a picture may take", "var data=\"after\""}, {}},
      {"a frame animation of that PSD says the same",
       [](const TempFolder& game) {
         game.write("system.ini", kTraced);
         game.write("big.psd", packedPsd(10000, 10000, 158, 0));
         game.write("main.iet", "[anime id=1 mode=init file=big.psd]\n[var name=f.a data=after]\n");
         return std::string();
       },
       "velmora", 0, {"[anime file=\"big.psd\"]", "PSD picture of 10000 x 10000 refused: it would take 382 MB", "var data=\"after\""}, {}},
      {"the same PSD with a cache that can hold it fails only for its missing pixels",
       showing("big.psd", packedPsd(10000, 10000, 158, 0), "SURFACE_CACHE_SIZE=500000000\n"), "velmora", 0, {"PSD picture of 10000 x 10000 refused: its pixel data ends part-way", "var data=\"after\""}, {"382 MB"}},
      {"a pf0 table cut short still serves its whole records",
       [](const TempFolder& game) {
         // Two records announced, one there; the script's bytes follow it.
         const std::string script = "[var name=f.a data=kept]\n";
         game.write("root.pfs", archive_bytes::pf0Index({{"main.iet", 7 + 268, static_cast<std::uint32_t>(script.size())}}, 2) +
                                    script);
         game.write("system.ini", kTraced);
         return std::string();
       },
       "velmora", 0, {"var data=\"kept\""}, {}},
  };
  for (const CHostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder game;
    const std::string before = c.make(game);
    const std::string program = c.program;
    const std::string arguments =
        program == "velmora-font" ? before
        : program != "velmora"    ? before + game.str() + (program == "velmora-pack" ? "/root.pfs" : "")
                                  : "--headless --fixed-step --frames 20 " + (before.empty() ? game.str() : before);
    const VelmoraRun run = runLimited(c.program, arguments);
    ASSERT_NE(run.status, kTimedOut);
    EXPECT_EQ(run.status, c.status) << run.err.substr(0, 2000);
    const std::string said = run.out + run.err;
    for (const std::string& text : c.said) EXPECT_NE(said.find(text), std::string::npos) << text << "\n" << said.substr(0, 2000);
    for (const std::string& text : c.notSaid) EXPECT_EQ(said.find(text), std::string::npos) << said.substr(0, 2000);
    EXPECT_LT(said.size(), 100000u);
  }
}

}  // namespace
