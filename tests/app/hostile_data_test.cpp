// Damaged and hostile game data run through the real programs under a
// memory and a time limit: each must end cleanly, say what it found and
// stay within the memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render/png_writer.h"
#include "render/psd_builder.h"
#include "storage/archive_bytes.h"
#include "support/png_decode.h"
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
// The status timeout(1) returns when the limit has passed. The table expects only 0, 1 and 2, so
// it cannot be mistaken for an expected end.
constexpr int kTimedOut = 124;

// Level 3 logs the commands as they run, so a case can prove that its script got past the damage
// by looking for the trace of a last [var]. Games on kProblemsOnly have no such trace and end with
// the unknown [nosuchcommand] instead, whose complaint serves the same purpose.
const std::string kTraced = "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n";
// Only problems are logged: for games that run many commands.
const std::string kProblemsOnly = "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n";

// Tiny Ogg Vorbis files written by their generator beside them.
std::string shortOgg(const std::string& name) {
  return slurpFile(std::string(VELMORA_SOURCE_DIR) + "/games/fixtures/short_oggs/" + name);
}

std::string binary(const std::string& program) { return std::string(VELMORA_BINARY_DIR) + "/bin/" + program; }

// The memory limit: the address space in a plain build; under
// AddressSanitizer, whose shadow memory needs a vast address space, the
// resident memory it watches itself.
std::string memoryLimit() {
#if defined(__SANITIZE_ADDRESS__)
  // The shell expansion keeps options that are already set and adds the separating colon only if
  // there are some. The limit comes to 800000 / 1000 + 400 = 1200 MB.
  return "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=" +
         std::to_string(kMemoryKilobytes / 1000 + 400) + "\"; ";
#else
  // ulimit counts in kilobytes. The limit is set on the inner shell and inherited through exec, so
  // the test process itself stays unlimited.
  return "ulimit -v " + std::to_string(kMemoryKilobytes) + "; ";
#endif
}

VelmoraRun runLimited(const std::string& program, const std::string& arguments, const std::string& environment = "") {
  // The binary becomes $0 of the inner shell and the arguments after it become $@, so they are
  // split and unquoted once, by the outer shell. The script of the inner shell stands in single
  // quotes, hence nothing put into it may contain one. If the program ignores the first signal, -k
  // 5 kills it five seconds later.
  return runProgram(environment + "bash -c '" + memoryLimit() + "exec timeout -k 5 " + std::to_string(kSeconds) +
                        " \"$0\" \"$@\"' " + binary(program),
                    arguments);
}

void putLe(std::string& bytes, size_t at, uint32_t value, int size) {
  // Overwrites bytes in place, lowest first, so the string must already reach at + size. For
  // example 44100 (0xAC44) in 4 bytes is 44 AC 00 00.
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A RIFF WAVE file of PCM in this layout, its data chunk declaring
// `declared` bytes of which `data` follow.
std::string wave(uint32_t rate, int channels, int bits, uint32_t declared, const std::string& data) {
  // 16 + 20 + 8 = 44 bytes, the plain WAVE header. The dots only hold the place of the two sizes,
  // at bytes 4 and 40, which are filled in below.
  std::string bytes = std::string("RIFF....WAVEfmt ") + std::string(20, '\0') + "data....";
  // The RIFF size counts what follows its own first 8 bytes: 44 - 8 = 36 of header plus the data
  // really there. Only the data chunk's size is left to the caller, so that a mismatch sits in one
  // place.
  putLe(bytes, 4, static_cast<uint32_t>(36 + data.size()), 4);
  putLe(bytes, 16, 16, 4);
  putLe(bytes, 20, 1, 2);
  putLe(bytes, 22, static_cast<uint32_t>(channels), 2);
  putLe(bytes, 24, rate, 4);
  // Bytes per second. The largest rates used still fit in 32 bits: 100000000 Hz in 16-bit stereo
  // gives 400000000.
  putLe(bytes, 28, rate * static_cast<uint32_t>(channels * bits / 8), 4);
  putLe(bytes, 32, static_cast<uint32_t>(channels * bits / 8), 2);
  putLe(bytes, 34, static_cast<uint32_t>(bits), 2);
  putLe(bytes, 40, declared, 4);
  return bytes + data;
}

// The Ogg page checksum: CRC-32 of polynomial 0x04C11DB7, unreflected.
uint32_t oggChecksum(const std::string& page) {
  // Starts from zero and is not inverted at the end, unlike the CRC of PNG chunks below. The
  // page's own checksum field must be zero while this runs; the caller sees to that.
  uint32_t crc = 0;
  for (const char c : page) {
    crc ^= static_cast<uint32_t>(static_cast<unsigned char>(c)) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// An Ogg Vorbis file whose identification header declares `rate`: its
// first page holds that header alone (27 + 1 + 30 bytes), the rate at
// byte 12 of the packet.
std::string oggDeclaringRate(std::string ogg, uint32_t rate) {
  // The page header takes 27 bytes and its segment table one, so the packet starts at 28 with its
  // type byte and the word vorbis follows at 29. Input of another shape gives an empty string.
  if (ogg.size() < 58 || ogg.compare(29, 6, "vorbis") != 0) return {};
  // Byte 12 of the packet, which starts at 28: 28 + 12 = 40.
  putLe(ogg, 40, rate, 4);
  // The field is cleared first because the checksum is defined over the page with zeros there.
  // With a stale checksum a decoder would drop the page and never come to the rate.
  putLe(ogg, 22, 0, 4);
  putLe(ogg, 22, oggChecksum(ogg.substr(0, 58)), 4);
  return ogg;
}

// basn6a08.png (32 x 32 RGBA) with its header saying `side` x `side`.
std::string pngDeclaring(uint32_t side) {
  std::string png = slurpFile(realFixtures() + "png/pngsuite/basn6a08.png");
  // A PNG opens with 8 bytes of signature and the 4-byte length of its first chunk, so the type
  // IHDR is at 12. With 13 bytes of data and a 4-byte CRC the chunk ends at 33.
  if (png.size() < 33 || png.compare(12, 4, "IHDR") != 0) return {};
  // Width at 16 and height at 20, highest byte first: 32768 becomes 00 00 80 00. The pixel data
  // stays that of 32 x 32.
  for (const size_t at : {16, 20}) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(side >> (24 - 8 * i));
  }
  // The chunk's CRC-32 (reflected, polynomial 0xEDB88320) over type and data.
  uint32_t crc = 0xFFFFFFFFu;
  // Bytes 12 to 28 are the 4 of the type and the 13 of the data; the CRC goes behind them at 29.
  // Without renewing it, a reader could refuse the file for its checksum before looking at the
  // size.
  for (size_t i = 12; i < 29; ++i) {
    crc ^= static_cast<unsigned char>(png[i]);
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  crc ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

// The captured mix of a run (16-bit stereo frames at 44100 Hz).
std::vector<int16_t> capturedMix(const TempFolder& game) {
  const std::string raw = slurpFile((game.path() / "mix.raw").string());
  // Left and right alternate, so the vector has two elements per frame and a second of sound is
  // 88200 of them. An odd last byte is dropped.
  std::vector<int16_t> samples(raw.size() / 2);
  // The bytes are copied because a char buffer promises no alignment for int16_t. An empty vector
  // may have a null data pointer, hence the test.
  if (!samples.empty()) std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  return samples;
}

// A pf0 archive of `entries` whose index declares `declared` bytes for the
// last one.
std::string pf0WithLastSize(const std::vector<archive_bytes::CEntry>& entries, std::uint32_t declared) {
  std::vector<archive_bytes::CRecord> records;
  // The data starts behind 7 bytes of head and one 268-byte record per entry: at 275 for one
  // entry, at 543 for two.
  std::uint32_t offset = static_cast<std::uint32_t>(7 + 268 * entries.size());
  std::string data;
  for (const auto& entry : entries) {
    records.push_back({entry.name, offset, static_cast<std::uint32_t>(entry.data.size())});
    offset += static_cast<std::uint32_t>(entry.data.size());
    data += entry.data;
  }
  // Changed only after the offsets are laid out from the real sizes, so that every offset stays
  // right and the last size is the sole lie. There must be at least one entry, since back() of an
  // empty vector is undefined.
  records.back().size = declared;
  return archive_bytes::pf0Index(records) + data;
}

// testorig.jpg with the frame header saying 16000 x 16000.
std::string jpegDeclaring16000() {
  std::string jpeg = slurpFile(realFixtures() + "jpeg/libjpeg-turbo/testorig.jpg");
  // Marker of the baseline frame header. Two bytes of length and one of precision follow it, which
  // puts the height at +5 and the width at +7; the last byte touched is +8, hence the length
  // check.
  const std::size_t frame = jpeg.find("\xFF\xC0");
  if (frame == std::string::npos || frame + 9 > jpeg.size()) return {};
  for (const std::size_t at : {frame + 5, frame + 7}) {
    // Highest byte first: 16000 is 0x3E80, so 3E then 80. JPEG has no checksum over its header, so
    // nothing else needs renewing.
    jpeg[at] = static_cast<char>(16000 >> 8);
    jpeg[at + 1] = static_cast<char>(16000 & 0xFF);
  }
  return jpeg;
}

// A pf3 archive of one script whose index is damaged: the nested record of
// the entry stops before its size.
std::string pf3WithCutRecord(const std::string& script) {
  const std::string header = word(0) + archive_bytes::text("root.pfs") + word(0);
  // The length written before the nested record is that of the shortened record. All lengths
  // therefore agree, and only the absent field gives the damage away.
  const std::string map = word(0) + word(1) + archive_bytes::text("main.iet") +
                          word(static_cast<std::uint32_t>(header.size())) + header;
  return archive_bytes::taggedIndex(3, map, defaultPackIndexKey()) + script;
}

// A pf3 archive whose index is whole but names an entry with bytes no file
// name holds.
std::string pf3NamingControlBytes() {
  // The length is given because the name holds a zero byte: 7 letters, 0x10 and 0 make 9.
  return archive_bytes::taggedIndex(3, archive_bytes::indexMap(3, {{std::string("snd.wav\x10\0", 9), 0, 0}}),
                                    defaultPackIndexKey());
}

// A flattened 4-channel PSD of width x height packed rows whose row counts
// each promise `rowBytes` bytes, followed by `rows` bytes of row data.
std::string packedPsd(std::uint32_t width, std::uint32_t height, int rowBytes, std::size_t rows) {
  PsdBytes psd;
  psd.header(4, width, height).u32(0).u16(1);
  // One 16-bit count for each row of each of the 4 channels: for 8000 rows that is 32000 counts,
  // or 64000 bytes, which is nearly the whole file.
  for (std::uint32_t row = 0; row < 4 * height; ++row) psd.u16(rowBytes);
  psd.bytes.resize(psd.bytes.size() + rows, 0);
  return std::string(psd.bytes.begin(), psd.bytes.end());
}

// A side x side PNG of one opaque colour.
std::string solidPng(const TempFolder& folder, int side) {
  // The side is widened before multiplying, so the product is computed in size_t. The colour is
  // the one the glyph case looks for in its snapshot.
  const std::vector<uint32_t> pixels(static_cast<size_t>(side) * side, 0xFF20C040u);
  const std::string path = (folder.path() / "solid.png").string();
  // writePng returns true on failure; the caller then gets an empty string.
  if (writePng(path, pixels.data(), side, side, side * 4, true)) return {};
  return slurpFile(path);
}

// A version 3 UTF-8 colour .rft whose glyphs of codes [first, first +
// count) all share one record.
std::string colourRft(uint32_t first, uint32_t count, const std::string& record) {
  // Codes 0, 0x21-0x7E, 0x80-0xD7FF and 0xE000-0xFFFF, one entry each.
  const auto index = [](uint32_t code) { return code == 0 ? 0u : code < 0x80 ? code - 0x20 : code - 0x80 + 95; };
  const std::string header = "[FONT]\nCHARSET=UTF-8\nCOLOR_32=1\n";
  // The table follows the 4-byte signature, 8 bytes for each of 1 + 94 + 55168 + 8192 = 63455
  // codes. It starts as zeros, and only the codes given an entry below point anywhere.
  std::string rft = "rft3" + std::string(8 * (1 + 94 + (0xD800 - 0x80) + 0x2000), '\0');
  const auto entry = [&rft](uint32_t at, size_t offset, size_t size) {
    // An entry is an offset and a size of 4 bytes each. Code 0x4E00 has index 19968 - 128 + 95 =
    // 19935, so its entry is at byte 4 + 8 * 19935 = 159484.
    putLe(rft, 4 + 8 * at, static_cast<uint32_t>(offset), 4);
    putLe(rft, 8 + 8 * at, static_cast<uint32_t>(size), 4);
  };
  // Entry 0 describes the text header. It has to be written before the header is appended, while
  // the size of the string is still the header's offset.
  entry(index(0), rft.size(), header.size());
  rft += header;
  // The string does not grow in this loop, so every code points at the same offset, where the
  // record is appended once at the end. Thousands of glyphs thus cost the file one picture.
  for (uint32_t code = first; code < first + count; ++code) entry(index(code), rft.size(), record.size());
  return rft + record;
}

// The text of the UTF-8 characters of codes [first, first + count), each
// after `before`.
std::string characters(uint32_t first, uint32_t count, const std::string& before) {
  std::string text;
  for (uint32_t code = first; code < first + count; ++code) {
    text += before;
    // Only the three-byte form is written, so the codes must lie from 0x800 to 0xFFFF. 0x4E00
    // becomes E4 B8 80.
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  return text;
}

// A game of `layers` overlapping layers under the pointer, each with a
// click handler that lets the click through: even ones jump to a label
// that deletes a layer, odd ones delete their own layer. One click at
// frame 40.
std::string clickThroughGame(const TempFolder& game, int layers) {
  game.write("system.ini", kProblemsOnly + "WIDTH=64\nHEIGHT=48\n");
  std::string script = "[lyc id=0 color=000000 width=64 height=48]\n";
  for (int i = 0; i < layers; ++i) {
    const std::string id = "l" + std::to_string(i);
    script += "[lyc id=" + id + " color=FF0000 width=32 height=32]\n[setonclick id=" + id +
              (i % 2 ? " handler=lydel" : " label=clicked") + " penetration=1]\n";
  }
  game.write("main.iet", script + "[flip]\n[stop]\n*clicked\n[lydel id=l0]\n[nosuchcommand]\n[stop]\n");
  // Pixel 10, 10 lies inside all the 32 x 32 layers, so one click meets every handler.
  game.write("input.txt", "40 click 10 10\n");
  // The folder is part of the result because a non-empty result replaces the folder that the run
  // would otherwise append for velmora.
  return "--input " + (game.path() / "input.txt").string() + " " + game.str();
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer watches the resident memory, not the address space:
// the large frame is drawn there.
const std::vector<std::string> kLargeFrameSaid = {"var data=\"later\""};
#else
// One frame of 8000 x 8000 pixels at 4 bytes is 256000000 bytes, on top of what the program
// already takes of its address space. The second text shows that the script went on after the
// frame was given up.
const std::vector<std::string> kLargeFrameSaid = {"メモリが足りないため、この画面は描画されませんでした。",
                                                  "var data=\"later\""};
#endif

// A traced game (with `ini` added to its system.ini) that shows the picture
// `file` holding `bytes` with lyc, then goes on.
std::function<std::string(const TempFolder&)> showing(const std::string& file, const std::string& bytes,
                                                       const std::string& ini = "") {
  // Captured by value: the function is called long after showing has returned and its parameters
  // are gone.
  return [=](const TempFolder& game) {
    game.write("system.ini", kTraced + ini);
    game.write(file, bytes);
    game.write("main.iet", "[lyc id=1 file=" + file + "]\n[var name=f.a data=after]\n");
    return std::string();
  };
}

// One run of a program on a folder of its own. The cases fill the members by position, so their
// order matters; the ones with defaults come last and can be left out.
struct CHostileCase {
  const char* what;
  // Writes the game into the folder; returns extra arguments before it.
  std::function<std::string(const TempFolder&)> make;
  // Also decides the shape of the command line: the loop below treats velmora, velmora-font and
  // the other tools differently.
  const char* program;
  int status;
  std::vector<std::string> said;     // on stderr (or stdout for the tools)
  std::vector<std::string> notSaid;  // nowhere
  // Used for velmora only. At 60 frames a second 20 frames are a third of a second, so cases that
  // wait or play sounds ask for more.
  int frames = 20;
  // VELMORA_SOUND_CAPTURE, relative to the game folder; none when empty.
  std::string capture = {};
  // Further checks of what the run left in the folder.
  std::function<void(const TempFolder&)> check = {};
};

TEST(HostileData, EndsCleanlyAndSaysWhy) {
  // 10 MB of the digit 1. Some cases hold a reference to it, so it has to live as long as the
  // table.
  const std::string huge(10u << 20, '1');
  const std::vector<CHostileCase> cases = {
      {"pf0 entry declaring 0xFFFFFFF0 bytes: the script, then system.ini",
       [](const TempFolder& game) {
         // The script is the last entry, so it is the one with the false size. The trace shows
         // that the bytes really there were read and run.
         game.write("root.pfs", pf0WithLastSize({{"system.ini", kTraced}, {"main.iet", "[var name=f.a data=ok]\n"}},
                                                0xFFFFFFF0u));
         return std::string();
       },
       "velmora", 0, {"main.iet(1): var data=\"ok\" name=\"f.a\""}, {}},
      {"pf0 system.ini declaring 0xFFFFFFF0 bytes",
       [](const TempFolder& game) {
         // The order is turned round, so that the false size falls on the settings. The trace
         // appears only if DEBUG_LEVEL was still read from them.
         game.write("root.pfs", pf0WithLastSize({{"main.iet", "[var name=f.a data=ok]\n"}, {"system.ini", kTraced}},
                                                0xFFFFFFF0u));
         return std::string();
       },
       "velmora", 0, {"main.iet(1): var data=\"ok\""}, {}},
      {"velmora-pack list of an entry longer than its archive",
       [](const TempFolder& game) {
         // The entry starts at 275, and 275 + 4294967280 passes 32 bits: cut to 32 bits the end
         // would be 259, before the start. The tool must list the 3 bytes that exist and still
         // return 1.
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
         // The last byte of あ in UTF-8 is 0x82, which is a lead byte in Shift_JIS. Read in that
         // encoding it would swallow the line break and join the next line, DEBUG_MODE, to the
         // caption. The CHARSET line comes only later.
         game.write("system.ini", "\xEF\xBB\xBF[WINDOWS]\nCAPTION=あ\nDEBUG_MODE=1\nCHARSET=utf-8\nDEBUG_LEVEL=3\n");
         game.write("main.iet", "[var name=f.a data=traced]\n");
         return std::string();
       },
       "velmora", 0, {"main.iet(1): var data=\"traced\""}, {}},
      {"an [if] and a quoted value left open",
       [](const TempFolder& game) {
         game.write("system.ini", kTraced);
         // Both messages must name the line where the open construct begins, 3 and 4, not the end
         // of the script.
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
         // Grows by two characters at a time to 4194302 bytes, over two million additions. No text
         // is expected of this case, so its status and the limits on time, memory and output are
         // the whole check.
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
         // The word stands where a frame number belongs. The message may quote it only shortened:
         // 1000 of its digits in a row must not appear in the output.
         game.write("input.txt", huge + " key 13 down\n");
         return "--input " + (game.path() / "input.txt").string() + " ";
       },
       "velmora", 2, {"is not a frame number"}, {huge.substr(0, 1000)}},
      {"a game folder whose path is not UTF-8",
       [](const TempFolder& game) {
         game.write("g\xFF\xFE/system.ini", kTraced);
         game.write("g\xFF\xFE/main.iet", "[var name=f.a data=found]\n");
         // Quoted, since the arguments pass through a shell. The bytes FF and FE occur in no UTF-8
         // text, so the folder is found only if its path is handed on unchanged.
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
         // The script is 4 bytes long, which is the first number in the expected message; the
         // second is 0xFFFFFFF0 in decimal.
         game.write("root.pfs", pf0WithLastSize({{"main.iet", "[p]\n"}}, 0xFFFFFFF0u));
         return std::string();
       },
       "velmora-check", 1, {"'root.pfs': 'main.iet': the archive holds only 4 of its 4294967280 bytes"}, {}},
      {"velmora-check of a pf0 cut to 10 bytes, the boot script with it",
       [](const TempFolder& game) {
         // Ten bytes keep the 7-byte head with its count of 1 and only 3 bytes of the first
         // record, hence one entry announced and none held.
         game.write("root.pfs", archive_bytes::archive(0, {{"main.iet", "[p]\n"}}).substr(0, 10));
         return std::string();
       },
       "velmora-check", 1, {"'root.pfs': its index announces 1 entries but holds only 0", "main.iet: the boot script cannot be read"}, {}},
      {"velmora-pack list of a pf0 cut to 100 bytes",
       [](const TempFolder& game) {
         // The head, one whole record and 100 bytes of the second are left, and no data at all. So
         // a.txt is listed with 0 of its 1 bytes, and b.txt is only counted as absent.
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
         // The map itself is whole, so its first entry could be read. The unwanted text makes sure
         // that the index is refused as a whole and not listed up to the surplus.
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
         // 10000 x 10000 x 4 bytes are 400000000, or 381.5 MB, which the message rounds up to 382.
         // A row of 10000 equal bytes needs 79 PackBits runs of at most 128, 2 bytes each, hence
         // the 158. The case after this one allows a cache of 500000000 bytes, so there the size
         // passes and the absent rows are what is left to complain about.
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
         // The index declares 2 records but contains one, so the data starts at 275, where the
         // second record would be. The first record's offset points exactly there and must still
         // be honoured.
         game.write("root.pfs", archive_bytes::pf0Index({{"main.iet", 7 + 268, static_cast<std::uint32_t>(script.size())}}, 2) +
                                    script);
         game.write("system.ini", kTraced);
         return std::string();
       },
       "velmora", 0, {"var data=\"kept\""}, {}},
      {"sounds declaring 2147483647 Hz and 100000000 Hz",
       [](const TempFolder& game) {
         game.write("system.ini", kTraced);
         // The rate is the largest int. The 16 bytes of samples are all there in both files, so
         // the rate is the only thing out of the ordinary.
         game.write("max.wav", wave(2147483647u, 1, 8, 16, std::string(16, '\x80')));
         game.write("fast.wav", wave(100000000u, 2, 16, 16, std::string(16, '\0')));
         game.write("max.ogg", oggDeclaringRate(shortOgg("ten.ogg"), 2147483647u));
         // One sound on each line, so that the expected line numbers tell which of the five was
         // refused. Effects and music are both tried on the WAVE and on the Ogg file.
         game.write("main.iet",
                    "[seplay id=1 file=max.wav]\n[splay file=max.wav]\n[seplay id=2 file=fast.wav]\n"
                    "[splay file=max.ogg]\n[seplay id=3 file=max.ogg]\n[var name=f.a data=after]\n");
         return std::string();
       },
       "velmora", 0,
       {"main.iet(1): [seplay file=\"max.wav\"] 指定されたファイルは見つからないか、非対応形式です。",
        "main.iet(2): [splay file=\"max.wav\"] 指定された", "main.iet(3): [seplay file=\"fast.wav\"] 指定された",
        "main.iet(4): [splay file=\"max.ogg\"] 指定された", "main.iet(5): [seplay file=\"max.ogg\"] 指定された",
        "var data=\"after\""},
       {}},
      // Two seconds of a loop of one sample: every frame of the mix after
      // the start holds it.
      {"music looping an Ogg of one sample",
       [](const TempFolder& game) {
         game.write("system.ini", kTraced);
         game.write("one.ogg", shortOgg("one.ogg"));
         game.write("main.iet", "[splay file=one.ogg]\n[var name=f.a data=after]\n[stop]\n");
         return std::string();
       },
       "velmora", 0, {"var data=\"after\""}, {"指定された"}, 120, "mix.raw",
       [](const TempFolder& game) {
         const std::vector<int16_t> mix = capturedMix(game);
         // 88200 values are one second of stereo; the 120 frames should give about twice that. It
         // also keeps the subtraction of 44100 below from going under zero.
         ASSERT_GT(mix.size(), 2u * 44100);
         // The last value serves as the reference for the others, and must be clearly above
         // silence so that a mix of zeros cannot pass.
         const int16_t sample = mix[mix.size() - 1];
         EXPECT_GT(sample, 1000);
         // The last half second, left and right alike. ASSERT stops at the first difference, where
         // EXPECT could print thousands of failures.
         for (size_t i = mix.size() - 44100; i < mix.size(); ++i) ASSERT_EQ(mix[i], sample) << i;
       }},
      {"looping an introduction whose loop part is missing plays it once",
       [](const TempFolder& game) {
         game.write("system.ini", kTraced);
         // The name ends in _a, which makes the file an introduction; no lone_b.ogg is written,
         // and the expected message names the _b part.
         game.write("lone_a.ogg", shortOgg("ten.ogg"));
         game.write("main.iet", "[splay file=lone_a.ogg]\n[var name=f.a data=after]\n[stop]\n");
         return std::string();
       },
       "velmora", 0, {"main.iet(1): [splay file=\"lone_a.ogg\"] ループ部分（_b）", "var data=\"after\""}, {}, 120,
       "mix.raw",
       [](const TempFolder& game) {
         const std::vector<int16_t> mix = capturedMix(game);
         ASSERT_GT(mix.size(), 2u * 44100);
         size_t heard = 0;
         for (const int16_t sample : mix) heard += sample != 0;
         EXPECT_GT(heard, 0u);
         // Ten frames of two channels, so at most 20 values differ from zero. Looping for two
         // seconds would leave far more.
         EXPECT_LE(heard, 2u * 10);
       }},
      // Each sound is waited for by a finish handler; the last one's sets
      // the variable.
      {"sounds without a sample, and a chain changing its rate, end at once",
       [](const TempFolder& game) {
         game.write("system.ini", kTraced);
         game.write("empty.wav", wave(22050, 1, 16, 0, ""));
         game.write("header.wav", wave(22050, 1, 16, 4000, ""));
         game.write("headers.ogg", shortOgg("headers.ogg"));
         game.write("chained.ogg", shortOgg("chained.ogg"));
         // The labels form a chain: each [stop] is left only when the finish handler of the sound
         // before it fires. If one refused sound never counted as finished, the script would stay
         // there and the last trace would not appear.
         game.write("main.iet",
                    "[seplay id=v file=empty.wav]\n[setonsoundfinish id=v label=second]\n[stop]\n"
                    "*second\n[splay file=header.wav]\n[setonsoundfinish label=third]\n[stop]\n"
                    "*third\n[voice id=v file=headers.ogg]\n[setonsoundfinish id=v label=fourth]\n[stop]\n"
                    "*fourth\n[sxfade file=chained.ogg time=100]\n[setonsoundfinish label=fifth]\n[stop]\n"
                    "*fifth\n[var name=f.a data=finished]\n");
         return std::string();
       },
       "velmora", 0,
       {"main.iet(1): [seplay file=\"empty.wav\"] 指定された", "main.iet(5): [splay file=\"header.wav\"] 指定された",
        "main.iet(9): [voice file=\"headers.ogg\"] 指定された", "main.iet(13): [sxfade file=\"chained.ogg\"] 指定された",
        "var data=\"finished\""},
       {}},
      {"velmora-check of sounds the engine refuses",
       [](const TempFolder& game) {
         // The same kinds of file as in the cases above, given to the checker, which has to name
         // the line and tag of each refused sound as the engine does.
         game.write("system.ini", kTraced);
         game.write("max.wav", wave(2147483647u, 1, 8, 16, std::string(16, '\x80')));
         game.write("empty.wav", wave(22050, 1, 16, 0, ""));
         game.write("headers.ogg", shortOgg("headers.ogg"));
         game.write("chained.ogg", shortOgg("chained.ogg"));
         game.write("main.iet",
                    "[seplay file=max.wav]\n[seplay file=empty.wav]\n[splay file=headers.ogg]\n[voice file=chained.ogg]\n");
         return std::string();
       },
       "velmora-check", 1,
       {"main.iet(1): [seplay file=\"max.wav\"] 指定された", "main.iet(2): [seplay file=\"empty.wav\"] 指定された",
        "main.iet(3): [splay file=\"headers.ogg\"] 指定された", "main.iet(4): [voice file=\"chained.ogg\"] 指定された"},
       {}},
      {"pictures of sizes no surface holds name the size",
       [](const TempFolder& game) {
         game.write("system.ini", kTraced);
         // 32768 x 32768 x 4 bytes are exactly 2 to the power of 32, which is 0 in 32-bit
         // arithmetic; the expected 4096 MB shows that the size is computed wider. The colour fill
         // would take 1600000000 bytes, above the limit of 1073741824 in its message.
         game.write("big.png", pngDeclaring(32768));
         game.write("main.iet", "[lyc id=90 color=FFFF00 width=20000 height=20000]\n[lyc id=91 file=big.png]\n"
                                "[var name=f.a data=after]\n");
         return std::string();
       },
       "velmora", 0,
       {"main.iet(1): [lyc width=\"20000\" height=\"20000\"] colour fill refused: 20000 x 20000 pixels of 4 bytes: "
        "more than the 1073741824 bytes a picture may hold",
        "main.iet(2): [lyc file=\"big.png\"] 指定されたファイルは見つからないか、非対応形式です。 (PNG picture of "
        "32768 x 32768 refused: it would take 4096 MB, more than the 256 MB a picture may take)",
        "var data=\"after\""},
       {"file=\"\""}},
      {"40000 tweens of a message layer in one frame",
       [](const TempFolder& game) {
         game.write("system.ini", kProblemsOnly);
         std::string script =
             "[lyc id=0 color=000000 width=160 height=60]\n[chgmsg id=m layered=1]\n[flip]\n"
             "[font size=16 width=120 height=30]\nHi\n";
         // All of them move the same property of the same layer, and last 100 seconds, so none
         // ends by itself within the 20 frames. With only problems logged, these commands do not
         // fill the output.
         for (int i = 0; i < 40000; ++i) script += "[lytween id=~m param=left from=0 to=100 time=100000]\n";
         game.write("main.iet", script + "[lytween id=~m param=top from=0 to=9 time=100000]\n[nosuchcommand]\n");
         return std::string();
       },
       "velmora", 0, {"[nosuchcommand]"}, {}},
      {"a call nested until the call stack is full: its message keeps a short indent",
       [](const TempFolder& game) {
         game.write("system.ini", kProblemsOnly);
         game.write("main.iet", "*again\n[call label=again]\n");
         return std::string();
       },
       "velmora", 0, {"main.iet(2): [call] 呼び出しの入れ子が深すぎます。"}, {std::string(200, ' ')}, 200},
      // Every value at an end of the int range, where the arithmetic of
      // layers, tweens, transitions, text and sound would overflow (the
      // sanitizer build stops at the first overflow).
      {"extreme values of layers, transitions, tweens, text and gains",
       [](const TempFolder& game) {
         game.write("system.ini", "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\nWIDTH=64\nHEIGHT=48\n");
         game.write("rule.png", slurpFile(std::string(VELMORA_SOURCE_DIR) + "/games/fixtures/animation/images/rule.png"));
         game.write("door.wav", slurpFile(std::string(VELMORA_SOURCE_DIR) + "/games/fixtures/sound/door.wav"));
         // The smallest int has no positive counterpart, so even negating it overflows, and from
         // the smallest to the largest is a distance of 4294967295, twice what an int holds. The
         // text settings come twice with their signs exchanged, so that both ends reach them. The
         // waits add up to 450 ms, well within the two seconds of 120 frames.
         game.write("main.iet",
             "[&linetag allow=0]\n"
             "[lyc id=10 color=202020 width=64 height=48]\n"
             "[lyc id=20 color=FF0000 width=16 height=4]\n"
             "[lyprop id=20 xscale=2147483647 yscale=-2147483648 left=2147483647 top=-2147483648]\n"
             "[flip]\n"
             "[lyc id=10 color=00C000 width=64 height=48]\n"
             "[trans type=2 time=50 rule=\"rule.png\" vague=2147483647]\n"
             "[wait time=100]\n"
             "[lyc id=10 color=0000C0 width=64 height=48]\n"
             "[trans type=2 time=50 rule=\"rule.png\" vague=-2147483648]\n"
             "[wait time=100]\n"
             "[seplay id=a file=door.wav gain=2147483647]\n"
             "[var name=s.segain.a data=2147483647]\n"
             "[wait time=50]\n"
             "[font size=255 kerning=-2147483648 spacetop=2147483647 spacemiddle=-2147483648 spacebottom=2147483647 "
             "xscale=2147483647 yscale=-2147483648 left=2147483647 top=-2147483648 width=2147483647 "
             "height=2147483647 rotate=2147483647 entirexscale=-2147483648]\n"
             "Text of extremes.\n"
             "[font size=24 kerning=2147483647 spacetop=-2147483648 xscale=-2147483648 yscale=2147483647 "
             "left=-2147483648 top=2147483647 width=2147483647 height=2147483647 rubysize=255 "
             "rubykerning=-2147483648]\n"
             "[ruby text=extreme]Base[/ruby] more.\n"
             "[lyc id=30 color=FFFFFF width=8 height=8]\n"
             "[lyprop id=30 left=-2147483648 top=2147483647 rotate=2147483647 anchorx=2147483647 "
             "anchory=-2147483648 xscale=-2147483648 yscale=2147483647 alpha=2147483647 "
             "clip=-2147483648,-2147483648,2147483647,2147483647]\n"
             "[lyc id=31 color=FFFFFF width=8 height=8]\n"
             "[lyprop id=31 left=30 top=30 xscale=3000000 yscale=3000000 anchorx=2147483647 anchory=2147483647]\n"
             "[lytween id=31 param=left from=-2147483648 to=2147483647 time=100]\n"
             "[lytween id=31 param=xscale from=-2147483648 to=2147483647 time=100]\n"
             "[font size=40 style=outline_shadow,bold,italic kerning=0 spacetop=0 xscale=100 yscale=100 left=0 "
             "top=0 width=64 height=48 alpha=2147483647 entirealpha=2147483647 rotate=2147483647 "
             "entirerotate=-2147483648 entireanchorx=2147483647 entireanchory=-2147483648]\n"
             "[rp]Wide\n"
             "[wait time=200]\n"
             "[var name=f.a data=after]\n"
             "[stop]\n");
         return std::string();
       },
       "velmora", 0, {"var data=\"after\""}, {}, 120},
      // A page holds a bounded number of characters however large its
      // area, or however tight its kerning: the rest waits for the next.
      {"10 MB of text in an area that would hold it",
       [&huge](const TempFolder& game) {
         game.write("system.ini", kTraced);
         // The area is 2000000000 pixels each way, so neither its width nor its height would end
         // the page. The text must begin to print without the message about memory.
         game.write("main.iet", "[&linetag allow=0]\n[font size=16 left=0 top=0 width=2000000000 height=2000000000]\n" +
                                    huge + "\n");
         return std::string();
       },
       "velmora", 0, {"main.iet(3): print"}, {"メモリが足りない"}},
      {"a page of text at kerning -1000",
       [](const TempFolder& game) {
         game.write("system.ini", kTraced);
         std::string words;
         // 2000000 times 5 characters, 10 MB again. At size 16 a kerning of -1000 moves each
         // character back further than its own width, so the line does not fill up from left to
         // right.
         for (int i = 0; i < 2000000; ++i) words += "word ";
         game.write("main.iet", "[&linetag allow=0]\n[font size=16 kerning=-1000 width=640 height=480]\n" + words + "\n");
         return std::string();
       },
       "velmora", 0, {"main.iet(3): print"}, {"メモリが足りない"}},
      {"a ruby group wider than any line is dropped before it is built",
       [](const TempFolder& game) {
         // The ruby text is 3 MB over a four-letter base. The block must be reported as too wide
         // for a line and skipped, without the message about memory, and the script must go on
         // behind it.
         game.write("system.ini", kTraced);
         game.write("main.iet", "[&linetag allow=0]\n[font size=16 rubysize=8 width=640 height=480]\n[ruby text=" +
                                    std::string(3u << 20, 'r') + "]base[/ruby]\n[var name=f.a data=after]\n");
         return std::string();
       },
       "velmora", 0, {"main.iet(3): このシナリオブロックは単体で一行に収まらないため無視されます。", "var data=\"after\""},
       {"メモリが足りない"}},
      // Every message layer opens the system font: they share one mapping
      // of its file.
      {"1000 message layers showing text",
       [](const TempFolder& game) {
         game.write("system.ini", kProblemsOnly);
         std::string script = "[&linetag allow=0]\n";
         for (int i = 0; i < 1000; ++i) {
           script += "[chgmsg id=m" + std::to_string(i) + " layered=1]\n[font size=16 width=100 height=40]\nHi\n[/chgmsg]\n";
         }
         game.write("main.iet", script + "[nosuchcommand]\n");
         return std::string();
       },
       "velmora", 0, {"[nosuchcommand]"}, {}},
      {"damaged font files and a face name of 300 letters are named",
       [](const TempFolder& game) {
         game.write("system.ini", kProblemsOnly);
         game.write("bad.ttf", "\0\1\0\0" + std::string(3000, '\x5A'));
         game.write("F_16.rft", "RFT3" + std::string(500, '\xA5'));
         game.write("main.iet", "[&linetag allow=0]\n[font face=bad.ttf size=16 width=300 height=100]\nHi\n"
                                "[rp][font face=F size=16]\nHo\n[rp][font face=" + std::string(300, 'L') +
                                    " size=16]\nHu\n");
         return std::string();
       },
       "velmora", 0,
       {"main.iet(3): font file \"bad.ttf\": FreeType does not read it as a font",
        "main.iet(5): font file \"F_16.rft\": neither its header",
        "main.iet(7): system font \"" + std::string(64, 'L') + "...\" not found"},
       {}},
      // The buffers of the sounds playing at once have a ceiling: the
      // effects past it are refused, said once.
      {"10000 effects of a one-second file under different ids",
       [](const TempFolder& game) {
         game.write("system.ini", kProblemsOnly);
         // 44100 frames of 4 bytes, one second or 176400 bytes. Ten thousand of them would take
         // 1.76 GB, more than twice the memory limit, if each effect kept a buffer.
         game.write("second.wav", wave(44100, 2, 16, 44100 * 4, std::string(44100 * 4, '\x10')));
         std::string script;
         for (int i = 0; i < 10000; ++i) script += "[seplay id=e" + std::to_string(i) + " file=second.wav]\n";
         game.write("main.iet", script + "[nosuchcommand]\n");
         return std::string();
       },
       "velmora", 0, {"[seplay file=\"second.wav\"] 再生中の音のバッファが上限に達している", "[nosuchcommand]"}, {}, 900},
      // The frame of a screen this large needs more memory than the limit
      // leaves: it is not shown, said once, and the game goes on.
      {"a frame that runs out of memory",
       [](const TempFolder& game) {
         game.write("system.ini", kTraced + "WIDTH=8000\nHEIGHT=8000\n");
         game.write("main.iet", "[lyc id=1 color=FF0000 width=100 height=100]\n[flip]\n[wait time=100]\n"
                                "[var name=f.a data=later]\n");
         return std::string();
       },
       "velmora", 0, kLargeFrameSaid, {}},
      {"5000 message layers showing text",
       [](const TempFolder& game) {
         game.write("system.ini", kProblemsOnly);
         std::string script = "[&linetag allow=0]\n";
         for (int i = 0; i < 5000; ++i) {
           // Five times as many layers as in the case with 1000, under the same memory limit. The
           // unknown command at the end shows that all of them were gone through.
           script += "[chgmsg id=m" + std::to_string(i) + " layered=1]\n[font size=16 width=100 height=40]\nHi\n[/chgmsg]\n";
         }
         game.write("main.iet", script + "[nosuchcommand]\n");
         return std::string();
       },
       "velmora", 0, {"[nosuchcommand]"}, {}},
      {"one click through 10000 layers whose handlers jump or delete",
       [](const TempFolder& game) { return clickThroughGame(game, 10000); }, "velmora", 0, {"main.iet(20006): [nosuchcommand]"},
       {}, 60},
      // Each glyph is shown alone on its page: what is painted is held
      // while it is shown, and the glyph cache has a ceiling, so the last
      // glyph is still drawn.
      {"3000 colour glyphs of the largest size, one page each",
       [](const TempFolder& game) {
         game.write("system.ini", kProblemsOnly);
         // A painted glyph of 255 x 255 pixels at 4 bytes takes 260100 bytes, so 3000 kept at once
         // would need 780 MB. The file name carries the size that the script asks for.
         game.write("C_255.rft", colourRft(0x4E00, 3000, solidPng(game, 255)));
         game.write("main.iet", "[&linetag allow=0]\n[font face=C size=255 width=640 height=480]\n" +
                                    characters(0x4E00, 3000, "[rp]") + "\n[nosuchcommand]\n[stop]\n");
         // The picture is taken at frame 190 of 200, when the script should have reached its last
         // page. As the result is not empty, it has to name the game folder itself.
         return "--snapshot 190:" + (game.path() / "last.png").string() + " " + game.str();
       },
       "velmora", 0, {"main.iet(4): [nosuchcommand]"}, {"font file"}, 200, "",
       [](const TempFolder& game) {
         const DecodedPng shown = decodePng(game.path() / "last.png");
         ASSERT_FALSE(shown.failed);
         int glyph = 0;
         for (int y = 0; y < shown.height; ++y)
           for (int x = 0; x < shown.width; ++x) glyph += isNearColour(shown, x, y, 0x20C040);
         // Half of the 65025 pixels of the glyph, which leaves room for blending but not for an
         // empty page.
         EXPECT_GE(glyph, 255 * 255 / 2);
       }},
      {"a colour glyph declaring 8000 x 8000, with a shadow and an outline",
       [](const TempFolder& game) {
         game.write("system.ini", kProblemsOnly);
         // The font has the single code 0x4E00, which is the glyph 19968 named in the expected
         // message.
         game.write("B_64.rft", colourRft(0x4E00, 1, pngDeclaring(8000)));
         game.write("main.iet", "[&linetag allow=0]\n[font face=B size=64 style=outline_shadow width=640 height=480]\n" +
                                    characters(0x4E00, 1, "") + "\n[nosuchcommand]\n");
         return std::string();
       },
       "velmora", 0,
       {"main.iet(3): font file \"B_64.rft\": glyph 19968: PNG picture of 8000 x 8000 refused", "[nosuchcommand]"},
       {}},
      {"VELMORA_SOUND_CAPTURE naming a folder",
       [](const TempFolder& game) {
         game.write("system.ini", kTraced);
         // Writing a file below it turns capture into a folder, so the sound capture cannot be
         // opened as a file under that name. The game must say so and still run.
         game.write("capture/keep", "");
         game.write("main.iet", "[var name=f.a data=after]\n");
         return std::string();
       },
       "velmora", 0, {"VELMORA_SOUND_CAPTURE: cannot write ", "capture (", "var data=\"after\""}, {}, 20, "capture"},
      {"Lua: a 100 MB string through tag, var and file; a folder given to file and include",
       [](const TempFolder& game) {
         game.write("system.ini", kTraced);
         game.write("folder/keep", "");
         // The length comes back as 100 * 1024 * 1024 = 104857600, so the value is not cut on its
         // way through the variable. After that a folder is read as a file, which gives nil, and
         // two includes cannot succeed; the trace of the [var] behind the call shows that none of
         // this ended the script.
         game.write("main.iet",
                    "[lua]\n"
                    "function big(lua)\n"
                    "  lua:tag({'var', name = 'f.big', data = string.rep('x', 100 * 1024 * 1024)})\n"
                    "  lua:debug('length ' .. #lua:var('f.big'))\n"
                    "  lua:debug('folder ' .. tostring(lua:file('folder')))\n"
                    "  lua:include('folder')\n"
                    "  lua:include('missing.lua')\n"
                    "end\n"
                    "[/lua]\n"
                    "[calllua function=big][var name=f.a data=after]\n");
         return std::string();
       },
       "velmora", 0, {"Lua: length 104857600", "Lua: folder nil", "var data=\"after\""}, {}},
  };
  for (const CHostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder game;
    // Has to run first, since it both writes the files and decides what the command line looks
    // like.
    const std::string before = c.make(game);
    const std::string program = c.program;
    // Three shapes: velmora-font takes the case's text alone; the other tools take it followed by
    // the folder, or by its root.pfs for velmora-pack; velmora takes the run options and then the
    // case's text, or the folder if that is empty. For example "list " becomes "list
    // <folder>/root.pfs".
    const std::string arguments =
        program == "velmora-font" ? before
        : program != "velmora"    ? before + game.str() + (program == "velmora-pack" ? "/root.pfs" : "")
                                  : "--headless --fixed-step --frames " + std::to_string(c.frames) + " " +
                                        (before.empty() ? game.str() : before);
    // Ends with a blank, because it is put directly in front of the command as a shell assignment.
    const std::string environment =
        c.capture.empty() ? "" : "VELMORA_SOUND_CAPTURE='" + (game.path() / c.capture).string() + "' ";
    const VelmoraRun run = runLimited(c.program, arguments, environment);
    EXPECT_NE(run.status, kTimedOut);
    // The output of a run that was cut off says little, so its other checks are left out; the next
    // case still runs.
    if (run.status == kTimedOut) continue;
    EXPECT_EQ(run.status, c.status) << run.err.substr(0, 2000);
    // Both streams are searched as one, so a case need not say which of them a program writes to.
    const std::string said = run.out + run.err;
    for (const std::string& text : c.said) EXPECT_NE(said.find(text), std::string::npos) << text << "\n" << said.substr(0, 2000);
    for (const std::string& text : c.notSaid) EXPECT_EQ(said.find(text), std::string::npos) << said.substr(0, 2000);
    // Holds for every case, so that neither a huge value nor thousands of repeated messages are
    // printed in full.
    EXPECT_LT(said.size(), 100000u);
    // Called while the folder still exists, as game goes out of scope at the end of each round.
    if (c.check) c.check(game);
  }
}

}  // namespace
