/*
 * Writes and examines .rft files, which hold a four-byte magic, an index of offset and length
 * pairs, and the records those point to. buildRft() lays down a zeroed index, then appends one
 * record at a time and fills in its index entry. summariseRft() goes the other way and tests each
 * record against the file's size. In version 3, entry 0 holds a text header whose CHARSET decides
 * how many entries the index has.
 */
#include "font/rft_writer.h"

#include <algorithm>
#include <cstring>

#include "config/ini.h"
#include "font/png_bytes.h"
#include "text/freetype_face.h"

namespace {

// Stores the lowest byte first whatever the machine's byte order: 258 becomes 02 01 00 00. The
// four bytes must already exist in `out`.
void putWord(std::string& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t word(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// An empty list means no restriction.
bool wanted(const CRftBuild& build, std::uint32_t code) {
  if (build.only.empty()) return true;
  return std::any_of(build.only.begin(), build.only.end(),
                     [code](const CRftRange& r) { return code >= r.first && code <= r.last; });
}

std::string headerText(const CRftBuild& build, const CFreeTypeFace& face) {
  const CFreeTypeFace::CLineMetrics lines = face.lineMetrics();
  std::string text = "[FONT]\r\n";
  // summariseRft() compares this value with "UTF-8" to work out the index size, so the spelling
  // has to match there.
  text += std::string("CHARSET=") + (build.utf8 ? "UTF-8" : "SHIFT_JIS") + "\r\n";
  text += "STRIKEOUT_SIZE=" + std::to_string(lines.strikeoutSize) + "\r\n";
  text += "STRIKEOUT_POSITION=" + std::to_string(lines.strikeoutRow) + "\r\n";
  text += "UNDERSCORE_SIZE=" + std::to_string(lines.underlineSize) + "\r\n";
  text += "UNDERSCORE_POSITION=" + std::to_string(lines.underlineRow) + "\r\n";
  text += std::string("COLOR_32=") + (build.colour ? "1" : "0") + "\r\n";
  return text;
}

// The glyph as an image of advance x size: coverage bytes, or BGRA in the
// build's colour with the coverage as alpha. Empty when the font has no
// glyph for the code.
std::string glyphImage(CFreeTypeFace& face, const CRftBuild& build, std::uint32_t unicode) {
  // A space is rendered even if the font reports no glyph for it.
  if (unicode == 0 || (unicode != 32 && !face.hasGlyph(unicode))) return {};
  CGlyphBitmap glyph;
  if (face.render(unicode, false, glyph)) return {};
  // Negative offsets become 0, which shifts the glyph into the image instead of writing before its
  // start.
  const int left = std::max(glyph.left, 0), top = std::max(glyph.top, 0);
  // Widened where the ink passes the advance: advance 10, left 2 and width 11 give 13. The minimum
  // of 1 is needed because pngBytes() returns nothing for a zero width.
  const int width = std::max({glyph.advance, left + glyph.width, 1});
  const int height = std::max<int>(build.size, top + glyph.rows);
  const int bytes = build.colour ? 4 : 1;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * bytes, 0);
  // Without a bitmap the pixels stay zero, and a blank image of full size is still recorded.
  for (int j = 0; glyph.bitmap && j < glyph.rows; ++j)
    for (int i = 0; i < glyph.width; ++i) {
      const std::uint8_t c = glyph.bitmap[static_cast<std::ptrdiff_t>(j) * glyph.pitch + i];
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(top + j) * width + left + i) * bytes];
      if (!build.colour) {
        *p = c;
      } else {
        p[0] = build.colourRgb & 0xFF;
        p[1] = (build.colourRgb >> 8) & 0xFF;
        p[2] = (build.colourRgb >> 16) & 0xFF;
        p[3] = c;
      }
    }
  return pngBytes(pixels.data(), width, height, build.colour);
}

}  // namespace

bool buildRft(const std::string& fontFile, const CRftBuild& input, std::string& out, std::uint32_t& glyphs,
              std::string& error) {
  CRftBuild build = input;
  if (build.version < 0 || build.version > 3) {
    error = "unknown version";
    return true;
  }
  // Version 2 is forced to colour and versions below 3 to the non-UTF-8 code set, whatever the
  // caller asked for.
  if (build.version == 2) build.colour = true;
  if (build.version != 3) build.utf8 = false;
  if (build.size == 0) {
    error = "size must be 1 to 255";
    return true;
  }
  CFreeTypeFace face;
  if (face.open(fontFile, 0)) {
    error = "'" + fontFile + "' is no font file FreeType can read";
    return true;
  }
  if (face.setSize(build.size, false, false)) {
    error = "'" + fontFile + "' has no size " + std::to_string(build.size);
    return true;
  }
  const std::uint32_t count = rftEntryCount(build.version, build.utf8);
  // Codes that get no record keep offset 0 and length 0, which summariseRft() counts neither as a
  // code nor as broken.
  out.assign(rftEntryOffset(count), '\0');
  std::memcpy(out.data(), "rft", 3);
  out[3] = static_cast<char>('0' + build.version);
  glyphs = 0;
  std::uint32_t entry = 0;
  const int encoding = build.utf8 ? 2 : 0;
  for (const CRftRange& range : rftRanges(build.version, build.utf8)) {
    // `entry` runs on across the ranges and also advances for skipped codes, so a code's index
    // position does not depend on which glyphs exist.
    for (std::uint32_t code = range.first; code <= range.last; ++code, ++entry) {
      std::string record;
      if (build.version == 3 && entry == 0)
        record = headerText(build, face);
      else if (wanted(build, code))
        record = glyphImage(face, build, unicodeOf(static_cast<std::uint16_t>(code), encoding));
      if (record.empty()) continue;
      if (out.size() + record.size() > 0xFFFFFFFFu) {
        error = "the file would pass 4 GiB";
        return true;
      }
      // The record starts at the present end of the file, so its offset must be stored before the
      // record is appended.
      putWord(out, rftEntryOffset(entry), static_cast<std::uint32_t>(out.size()));
      putWord(out, rftEntryOffset(entry) + 4, static_cast<std::uint32_t>(record.size()));
      out += record;
      if (!(build.version == 3 && entry == 0)) ++glyphs;
    }
  }
  return false;
}

bool summariseRft(const std::string& bytes, CRftSummary& summary, std::string& error) {
  summary = CRftSummary{};
  summary.version = rftVersion(bytes);
  if (summary.version < 0) {
    error = "not an .rft file (no rft0..rft3 magic)";
    return true;
  }
  // False covers both an empty record and one past the end; callers tell them apart by `length`.
  // The sum is 64-bit because offset 0xFFFFFFFF plus length 1 would wrap to 0 in 32 bits.
  auto record = [&](std::uint32_t entry, std::uint32_t& offset, std::uint32_t& length) {
    offset = word(bytes, rftEntryOffset(entry));
    length = word(bytes, rftEntryOffset(entry) + 4);
    return length != 0 && std::uint64_t{offset} + length <= bytes.size();
  };
  bool utf8 = false;
  std::uint32_t offset = 0, length = 0;
  // The size test makes sure that entry 0 is wholly present before it is read.
  if (summary.version == 3 && bytes.size() >= rftEntryOffset(1) && record(0, offset, length)) {
    summary.header = bytes.substr(offset, length);
    CIni header;
    header.parse(summary.header);
    utf8 = header.getString("FONT", "CHARSET", "") == "UTF-8";
  }
  summary.entries = rftEntryCount(summary.version, utf8);
  // Must pass before the loop below, which reads the index without further bounds checks.
  if (bytes.size() < rftEntryOffset(summary.entries)) {
    error = "the index is cut short: " + std::to_string(summary.entries) + " entries need " +
            std::to_string(rftEntryOffset(summary.entries)) + " bytes, the file has " + std::to_string(bytes.size());
    return true;
  }
  // Version 3 starts at 1 so that the header is not counted as a code.
  for (std::uint32_t entry = summary.version == 3 ? 1 : 0; entry < summary.entries; ++entry) {
    if (record(entry, offset, length))
      ++summary.codes;
    else if (length != 0)
      ++summary.broken;
  }
  return false;
}
