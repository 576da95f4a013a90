/*
 * Converts a text style between script parameters, a single comma-separated command string and a
 * tagged archive. Parsing overwrites just the fields whose key is present, so a partial set of
 * parameters modifies an existing style. Scales are held as fixed point with 65536 for 100 percent
 * and appear as percent in the two text forms, while the archive stores the raw field values. The
 * word tables at the top serve both parsing and writing, so the two text forms agree on their
 * vocabulary. A new field needs an entry in parse, styleString, serialize and deserialize alike.
 */
#include "text/text_property.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "storage/text_fields.h"
#include "platform/code_page.h"
#include "storage/tagged_archive.h"

namespace {

// The order here is also the order in which styleString lists the words. The combined word
// outline_shadow is not in the table because it stands for two bits; styleBits handles it by
// itself.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 7> kStyleWords = {{
    {"single", CTextLayerProperty::kSingle},
    {"shadow", CTextLayerProperty::kShadow},
    {"outline", CTextLayerProperty::kOutline},
    {"bold", CTextLayerProperty::kBold},
    {"italic", CTextLayerProperty::kItalic},
    {"underline", CTextLayerProperty::kUnderline},
    {"strikeout", CTextLayerProperty::kStrikeout},
}};

// The numbers are what the layermode field and the archive hold. 3 has no word, so styleString
// would leave the pair out for it.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 4> kLayerModes = {{
    {"normal", 0}, {"add", 1}, {"multiply", 2}, {"screen", 4}}};

// A word's position is the stored align value, "right" being 2, so reordering the table would
// change the meaning of archived styles.
constexpr std::array<std::string_view, 4> kAlignWords = {"left", "center", "right", "equalize"};

// Leading blanks, an optional sign, an optional 0x, then hexadecimal
// digits; no digits give 0. Wraps at 32 bits.
std::uint32_t hexValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The prefix is skipped only when both of its characters are there: a lone "0" is read as a
  // digit, and "0x" with nothing after it gives 0.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
  std::uint32_t value = 0;
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    // Digits sort before the lowered letters, so one comparison tells them apart. "1f" gives 1,
    // then 1 * 16 + 15 = 31.
    value = value * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  // Unsigned negation wraps instead of overflowing: "-10" becomes 0xFFFFFFF0.
  return negative ? 0u - value : value;
}

// Null means the key was not given, which the readers below take as leaving the field alone. The
// pointer refers into the parameters and must not outlive them.
const std::string* find(const TScriptParameters& parameters, std::string_view key) {
  auto it = parameters.find(key);
  return it == parameters.end() ? nullptr : &it->second;
}

void readInt(const TScriptParameters& p, std::string_view key, std::int32_t& field) {
  if (const std::string* v = find(p, key)) field = leadingInteger(*v);
}
void readByte(const TScriptParameters& p, std::string_view key, std::uint8_t& field) {
  // Keeps the low eight bits: 256 is stored as 0 and -1 as 255.
  if (const std::string* v = find(p, key)) field = static_cast<std::uint8_t>(leadingInteger(*v) & 0xFF);
}
void readScale(const TScriptParameters& p, std::string_view key, std::int32_t& field) {
  if (const std::string* v = find(p, key)) field = fixedFromPercent(leadingInteger(*v));
}
void readColour(const TScriptParameters& p, std::string_view key, std::uint32_t& field) {
  if (const std::string* v = find(p, key)) field = hexValue(*v);
}
void readBool(const TScriptParameters& p, std::string_view key, bool& field) {
  if (const std::string* v = find(p, key)) field = leadingInteger(*v) != 0;
}
void readText(const TScriptParameters& p, std::string_view key, std::string& field) {
  if (const std::string* v = find(p, key)) field = *v;
}

// Cuts the value at commas and collects the bits of the pieces. A piece has to match a word
// exactly, blanks included; unknown and empty pieces add nothing, so an empty value gives 0.
std::uint32_t styleBits(std::string_view value) {
  std::uint32_t bits = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = value.find(',', start);
    const std::string_view piece = value.substr(start, comma == std::string_view::npos ? value.npos : comma - start);
    if (piece == "outline_shadow") bits |= CTextLayerProperty::kShadow | CTextLayerProperty::kOutline;
    for (const auto& [word, bit] : kStyleWords)
      if (piece == word) bits |= bit;
    // Without a further comma the piece just handled was the last one; this is the loop's only
    // exit.
    if (comma == std::string_view::npos) return bits;
    start = comma + 1;
  }
}

// The comma goes before the key as well, so the output must already hold a first word, as
// styleString's "font" does.
void pair(std::string& out, std::string_view key, std::string_view value) {
  out += ',';
  out += key;
  out += ',';
  out += value;
}
// Byte fields such as size widen to an integer here and are therefore written as digits, not as a
// character.
void pair(std::string& out, std::string_view key, std::int64_t value) { pair(out, key, std::to_string(value)); }
void colourPair(std::string& out, std::string_view key, std::uint32_t value) {
  // The longest result is "0x" with eight digits and the terminator, 11 bytes, since the value has
  // 32 bits.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%lX", static_cast<unsigned long>(value));
  pair(out, key, buffer);
}

}  // namespace

// Splits off whole hundreds and scales the rest separately, in 64 bits so that the products cannot
// overflow. 150 gives 65536 + 50 * 65536 / 100 = 98304, and -50 gives -32768. A result beyond 32
// bits keeps its low 32 bits.
std::int32_t fixedFromPercent(std::int32_t percent) {
  const std::int64_t p = percent;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>((p / 100) * 65536 + (p % 100) * 65536 / 100));
}

std::int32_t percentFromFixed(std::int32_t fixed) {
  // The whole part divides toward zero, so that -0x8000 shows as -50 (an
  // arithmetic shift would give -150).
  const std::int64_t v = fixed;
  // For 98304 the whole part gives 100 and the remainder 32768 * 100 >> 16 gives 50, together 150.
  return static_cast<std::int32_t>((v / 65536) * 100 + (((v % 65536) * 100) >> 16));
}

CTextLayerProperty CTextLayerProperty::defaults(int encoding) {
  CTextLayerProperty style;
  // With encoding 2 both faces keep their initial member values; otherwise the default face is
  // converted from UTF-8 into the given encoding.
  if (encoding != 2) style.face = style.rubyface = CCodePage::fromUtf8(kDefaultFace, encoding);
  return style;
}

// Works on top of the current values, so a caller that wants a fresh style has to start from
// defaults. Each key has its own field, and the order of the reads does not matter.
void CTextLayerProperty::parse(const TScriptParameters& p) {
  readInt(p, "left", left);
  readInt(p, "top", top);
  readInt(p, "width", width);
  readInt(p, "height", height);
  readInt(p, "entirealpha", entirealpha);
  readInt(p, "entireanchorx", entireanchorx);
  readInt(p, "entireanchory", entireanchory);
  readInt(p, "entirerotate", entirerotate);
  readInt(p, "alpha", alpha);
  readInt(p, "rotate", rotate);
  readInt(p, "spacetop", spacetop);
  readInt(p, "spacemiddle", spacemiddle);
  readInt(p, "spacebottom", spacebottom);
  readInt(p, "kerning", kerning);
  readInt(p, "rubykerning", rubykerning);
  readByte(p, "size", size);
  readByte(p, "rubysize", rubysize);
  readScale(p, "entirexscale", entirexscale);
  readScale(p, "entireyscale", entireyscale);
  readScale(p, "xscale", xscale);
  readScale(p, "yscale", yscale);
  readColour(p, "color", color);
  readColour(p, "shadowcolor", shadowcolor);
  readColour(p, "outlinecolor", outlinecolor);
  readText(p, "face", face);
  readText(p, "rubyface", rubyface);
  readBool(p, "anchorcenter", anchorcenter);
  readBool(p, "visible", visible);
  readBool(p, "vertical", vertical);
  readBool(p, "hung", hung);
  // An unknown word matches no entry and leaves the mode as it was; align below behaves the same
  // way.
  if (const std::string* v = find(p, "layermode")) {
    for (const auto& [word, mode] : kLayerModes)
      if (*v == word) layermode = mode;
  }
  if (const std::string* v = find(p, "align")) {
    for (std::size_t i = 0; i < kAlignWords.size(); ++i)
      if (*v == kAlignWords[i]) align = static_cast<std::int32_t>(i);
  }
  // The given list replaces the whole set of bits instead of adding to it: "bold" on an italic
  // style leaves bold alone.
  if (const std::string* v = find(p, "style")) style = styleBits(*v);
}

// Uses the same key names as parse and turns the fixed-point scales back into percent, so the text
// has the form of a font command with its parameters.
std::string CTextLayerProperty::styleString() const {
  std::string out = "font";
  pair(out, "left", left);
  pair(out, "top", top);
  pair(out, "width", width);
  pair(out, "height", height);
  pair(out, "entirealpha", entirealpha);
  pair(out, "entireanchorx", entireanchorx);
  pair(out, "entireanchory", entireanchory);
  pair(out, "entirerotate", entirerotate);
  pair(out, "alpha", alpha);
  pair(out, "rotate", rotate);
  pair(out, "size", size);
  pair(out, "rubysize", rubysize);
  pair(out, "spacetop", spacetop);
  pair(out, "spacemiddle", spacemiddle);
  pair(out, "spacebottom", spacebottom);
  pair(out, "kerning", kerning);
  pair(out, "rubykerning", rubykerning);
  pair(out, "entirexscale", percentFromFixed(entirexscale));
  pair(out, "entireyscale", percentFromFixed(entireyscale));
  pair(out, "xscale", percentFromFixed(xscale));
  pair(out, "yscale", percentFromFixed(yscale));
  colourPair(out, "color", color);
  colourPair(out, "shadowcolor", shadowcolor);
  colourPair(out, "outlinecolor", outlinecolor);
  pair(out, "face", face);
  pair(out, "rubyface", rubyface);
  pair(out, "anchorcenter", anchorcenter ? 1 : 0);
  pair(out, "visible", visible ? 1 : 0);
  pair(out, "vertical", vertical ? 1 : 0);
  pair(out, "hung", hung ? 1 : 0);
  for (const auto& [word, mode] : kLayerModes)
    if (layermode == mode) pair(out, "layermode", word);
  // The range check protects the table lookup, because align can also come from an archive and
  // hold a number without a word.
  if (align >= 0 && align < static_cast<std::int32_t>(kAlignWords.size()))
    pair(out, "align", kAlignWords[static_cast<std::size_t>(align)]);
  // The style key is written even when no bit is set; its empty value is what styleBits reads as
  // 0.
  out += ",style,";
  bool first = true;
  for (const auto& [word, bit] : kStyleWords) {
    if (!(style & bit)) continue;
    // A plain comma separates keys and values, so commas inside this value are escaped: bold with
    // italic is written as bold\,italic. The backslash has to be removed again before styleBits
    // sees the value, as it compares whole words.
    if (!first) out += "\\,";
    out += word;
    first = false;
  }
  return out;
}

// The number, not the position, names a field in the archive, and deserialize must use the same
// number for the same field. Changing one would make existing archives load into the wrong field.
// The tags run from 1 to 34, with 32 used by neither method.
void CFontProperty::serialize(CTaggedArchive& a) const {
  a.write(3, left);
  a.write(4, top);
  a.write(5, width);
  a.write(6, height);
  a.write(10, entirealpha);
  a.write(7, entireanchorx);
  a.write(8, entireanchory);
  a.write(9, anchorcenter);
  // Scales go in as raw fixed point, so they avoid the rounding that the percent form of
  // styleString brings.
  a.write(11, entirexscale);
  a.write(12, entireyscale);
  a.write(13, entirerotate);
  a.write(14, layermode);
  a.write(15, visible);
  a.write(16, alpha);
  a.write(17, xscale);
  a.write(18, yscale);
  a.write(19, rotate);
  a.write(1, face);
  a.write(2, rubyface);
  a.write(20, size);
  a.write(21, rubysize);
  a.write(22, spacetop);
  a.write(23, spacemiddle);
  a.write(24, spacebottom);
  a.write(33, kerning);
  a.write(34, rubykerning);
  a.write(25, color);
  a.write(26, shadowcolor);
  a.write(27, outlinecolor);
  a.write(28, align);
  a.write(29, style);
  a.write(30, vertical);
  a.write(31, hung);
}

// Mirrors serialize line by line, with the same tags in the same order; change both together.
void CFontProperty::deserialize(CTaggedArchive& a) {
  a.read(3, left);
  a.read(4, top);
  a.read(5, width);
  a.read(6, height);
  a.read(10, entirealpha);
  a.read(7, entireanchorx);
  a.read(8, entireanchory);
  a.read(9, anchorcenter);
  a.read(11, entirexscale);
  a.read(12, entireyscale);
  a.read(13, entirerotate);
  a.read(14, layermode);
  a.read(15, visible);
  a.read(16, alpha);
  a.read(17, xscale);
  a.read(18, yscale);
  a.read(19, rotate);
  a.read(1, face);
  a.read(2, rubyface);
  a.read(20, size);
  a.read(21, rubysize);
  a.read(22, spacetop);
  a.read(23, spacemiddle);
  a.read(24, spacebottom);
  a.read(33, kerning);
  a.read(34, rubykerning);
  a.read(25, color);
  a.read(26, shadowcolor);
  a.read(27, outlinecolor);
  a.read(28, align);
  a.read(29, style);
  a.read(30, vertical);
  a.read(31, hung);
}
