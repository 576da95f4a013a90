#include "storage/encoding.h"

#include "platform/code_page.h"

int encodingFromCharset(std::string_view charset) {
  constexpr std::string_view kUtf8 = "utf-8";
  if (charset.size() != kUtf8.size()) return ENCODING_SHIFT_JIS;
  for (size_t i = 0; i < charset.size(); ++i) {
    char c = charset[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kUtf8[i]) return ENCODING_SHIFT_JIS;
  }
  return ENCODING_UTF8;
}

bool isLeadByte(unsigned char byte, int* trailCount, int encoding) {
  int trail = 0;
  switch (encoding) {
    case ENCODING_SHIFT_JIS:
      if (!((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC))) return false;
      trail = 1;
      break;
    case ENCODING_EUC_JP:
      if (!((byte >= 0xA1 && byte <= 0xF4) || byte == 0x8E)) return false;
      trail = 1;
      break;
    case ENCODING_UTF8:
      if (byte < 0x80) return false;
      for (unsigned bit = 0x40; bit != 0 && (byte & bit); bit >>= 1) ++trail;
      break;
    default:
      return false;
  }
  if (trailCount) *trailCount = trail;
  return true;
}

std::size_t characterLength(const char* p, const char* end, int encoding) {
  if (p >= end) return 0;
  int trail = 0;
  isLeadByte(static_cast<unsigned char>(*p), &trail, encoding);
  const std::size_t available = static_cast<std::size_t>(end - p);
  const std::size_t length = 1 + static_cast<std::size_t>(trail);
  return length < available ? length : available;
}

std::size_t characterLength(std::string_view text, std::size_t offset, int encoding) {
  if (offset >= text.size()) return 0;
  return characterLength(text.data() + offset, text.data() + text.size(), encoding);
}

std::u16string shiftJisToUtf16(std::string_view text) { return CCodePage::toUtf16(text, ENCODING_SHIFT_JIS); }

std::u16string utf8ToUtf16(std::string_view text) { return CCodePage::toUtf16(text, ENCODING_UTF8); }

std::string utf16ToUtf8(std::u16string_view text) { return CCodePage::fromUtf16(text, ENCODING_UTF8); }

// ---------------------------------------------------------------------------
// sjis, euc and jis among themselves.
//
// The three encode the same JIS X 0208 table of 94 rows by 94 cells, so a
// reader turns its text into row/cell pairs, ASCII bytes and half-width
// katakana, and a writer lays them out again. CP932 and EUC-JP agree on rows
// 1–84 (NEC row 13 included) and on rows 89–92 (the NEC-selected IBM
// extension). Everything else has no common row and cell: Shift_JIS lead
// bytes 0xEB–0xEC and 0xEF–0xFC (user-defined and IBM rows), EUC-JP rows
// 85–88 and 93–94 (user-defined there) and three-byte 0x8F codes (JIS X 0212).
// Such a character travels as bytes of its encoding and goes through Unicode
// only when the target differs; ISO-2022-JP keeps it only when EUC-JP has it
// as a two-byte code.
//
// Half-width katakana are kept, not widened: "\x1B(I" (JIS X 0201 katakana)
// in ISO-2022-JP, SS2 (0x8E) in EUC-JP, single bytes in Shift_JIS, so that
// sjis → jis → sjis gives back the same bytes. Readers of ISO-2022-JP also
// accept SO/SI katakana shifts, "\x1B$@", "\x1B(J" and "\x1B$(D".
namespace {

constexpr int kLastRow = 94;

bool isSharedRow(int row) { return (row >= 1 && row <= 84) || (row >= 89 && row <= 92); }

struct CCharacterWriter {
  virtual ~CCharacterWriter() = default;
  virtual void ascii(char c) = 0;
  virtual void kana(unsigned char b) = 0;      // 0xA1–0xDF
  virtual void jis(int row, int cell) = 0;     // 1–94 each
  virtual void foreign(std::string_view bytes, int encoding) = 0;  // Shift_JIS or EUC-JP bytes
  virtual void finish() {}
  std::string out;
};

std::string foreignAs(std::string_view bytes, int from, int to) {
  if (from == to) return std::string(bytes);
  return CCodePage::fromUtf16(CCodePage::toUtf16(bytes, from), to);
}

bool inRange(unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; }

void readShiftJis(std::string_view text, CCharacterWriter& writer) {
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      writer.ascii(text[i]);
      continue;
    }
    if (inRange(b, 0xA1, 0xDF)) {
      writer.kana(b);
      continue;
    }
    if (!isLeadByte(b, nullptr, ENCODING_SHIFT_JIS) || i + 1 >= size) continue;
    const unsigned char t = static_cast<unsigned char>(text[i + 1]);
    if (!inRange(t, 0x40, 0xFC) || t == 0x7F) continue;  // only the lead byte is dropped
    ++i;
    const int rowPair = b <= 0x9F ? b - 0x81 : b - 0xC1;
    const int row = rowPair * 2 + (t >= 0x9F ? 2 : 1);
    const int cell = t >= 0x9F ? t - 0x9E : t - 0x3F - (t >= 0x80 ? 1 : 0);
    if (isSharedRow(row))
      writer.jis(row, cell);
    else
      writer.foreign(text.substr(i - 1, 2), ENCODING_SHIFT_JIS);
  }
}

void readEuc(std::string_view text, CCharacterWriter& writer) {
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      writer.ascii(text[i]);
      continue;
    }
    const unsigned char t = i + 1 < size ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (b == 0x8E && inRange(t, 0xA1, 0xDF)) {
      writer.kana(t);
      ++i;
    } else if (b == 0x8F && i + 2 < size && inRange(t, 0xA1, 0xFE) &&
               inRange(static_cast<unsigned char>(text[i + 2]), 0xA1, 0xFE)) {
      writer.foreign(text.substr(i, 3), ENCODING_EUC_JP);
      i += 2;
    } else if (inRange(b, 0xA1, 0xFE) && inRange(t, 0xA1, 0xFE)) {
      if (isSharedRow(b - 0xA0))
        writer.jis(b - 0xA0, t - 0xA0);
      else
        writer.foreign(text.substr(i, 2), ENCODING_EUC_JP);
      ++i;
    }
  }
}

void readIso2022(std::string_view text, CCharacterWriter& writer) {
  enum class Set { Ascii, Jis0208, Jis0212, Kana };
  Set set = Set::Ascii;
  Set beforeShiftOut = Set::Ascii;
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == 0x1B) {
      std::string_view rest = text.substr(i + 1);
      struct Designation {
        std::string_view tail;
        Set set;
      };
      static constexpr Designation kDesignations[] = {
          {"$B", Set::Jis0208}, {"$@", Set::Jis0208}, {"$(D", Set::Jis0212}, {"(B", Set::Ascii},
          {"(J", Set::Ascii},   {"(I", Set::Kana},
      };
      bool known = false;
      for (const Designation& d : kDesignations) {
        if (rest.substr(0, d.tail.size()) == d.tail) {
          set = d.set;
          i += d.tail.size();
          known = true;
          break;
        }
      }
      // "\x1B&@" announces the 1990 revision of the set designated next.
      if (!known && rest.substr(0, 2) == "&@") i += 2;
      continue;  // an unknown escape loses only its ESC byte
    }
    if (b == 0x0E) {  // SO
      if (set != Set::Kana) beforeShiftOut = set;
      set = Set::Kana;
      continue;
    }
    if (b == 0x0F) {  // SI
      if (set == Set::Kana) set = beforeShiftOut;
      continue;
    }
    if (b < 0x21) {  // controls and space pass through in every set
      writer.ascii(text[i]);
      continue;
    }
    const unsigned char t = i + 1 < size ? static_cast<unsigned char>(text[i + 1]) : 0;
    switch (set) {
      case Set::Ascii:
        if (b < 0x80)
          writer.ascii(text[i]);
        else if (inRange(b, 0xA1, 0xDF))  // eight-bit katakana, tolerated
          writer.kana(b);
        break;
      case Set::Kana:
        if (inRange(b, 0x21, 0x5F)) writer.kana(static_cast<unsigned char>(b + 0x80));
        break;
      case Set::Jis0208:
        if (inRange(b, 0x21, 0x7E) && inRange(t, 0x21, 0x7E)) {
          if (isSharedRow(b - 0x20)) {
            writer.jis(b - 0x20, t - 0x20);
          } else {
            const char euc[2] = {static_cast<char>(b | 0x80), static_cast<char>(t | 0x80)};
            writer.foreign(std::string_view(euc, 2), ENCODING_EUC_JP);
          }
          ++i;
        }
        break;
      case Set::Jis0212:
        if (inRange(b, 0x21, 0x7E) && inRange(t, 0x21, 0x7E)) {
          const char euc[3] = {'\x8F', static_cast<char>(b | 0x80), static_cast<char>(t | 0x80)};
          writer.foreign(std::string_view(euc, 3), ENCODING_EUC_JP);
          ++i;
        }
        break;
    }
  }
}

struct CShiftJisWriter : CCharacterWriter {
  void ascii(char c) override { out.push_back(c); }
  void kana(unsigned char b) override { out.push_back(static_cast<char>(b)); }
  void jis(int row, int cell) override {
    out.push_back(static_cast<char>((row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0)));
    if (row % 2 == 1)
      out.push_back(static_cast<char>(cell + 0x3F + (cell >= 64 ? 1 : 0)));
    else
      out.push_back(static_cast<char>(cell + 0x9E));
  }
  void foreign(std::string_view bytes, int encoding) override {
    out += foreignAs(bytes, encoding, ENCODING_SHIFT_JIS);
  }
};

struct CEucWriter : CCharacterWriter {
  void ascii(char c) override { out.push_back(c); }
  void kana(unsigned char b) override {
    out.push_back('\x8E');
    out.push_back(static_cast<char>(b));
  }
  void jis(int row, int cell) override {
    out.push_back(static_cast<char>(row + 0xA0));
    out.push_back(static_cast<char>(cell + 0xA0));
  }
  void foreign(std::string_view bytes, int encoding) override {
    out += foreignAs(bytes, encoding, ENCODING_EUC_JP);
  }
};

struct CIso2022Writer : CCharacterWriter {
  enum class Set { Ascii, Jis0208, Kana };
  Set set = Set::Ascii;

  void select(Set wanted) {
    if (set == wanted) return;
    set = wanted;
    out += wanted == Set::Ascii ? "\x1B(B" : wanted == Set::Kana ? "\x1B(I" : "\x1B$B";
  }
  // ESC, SO and SI would read as shifts, so the text cannot carry them.
  void ascii(char c) override {
    if (c == 0x1B || c == 0x0E || c == 0x0F) return;
    select(Set::Ascii);
    out.push_back(c);
  }
  void kana(unsigned char b) override {
    select(Set::Kana);
    out.push_back(static_cast<char>(b - 0x80));
  }
  void jis(int row, int cell) override {
    select(Set::Jis0208);
    out.push_back(static_cast<char>(row + 0x20));
    out.push_back(static_cast<char>(cell + 0x20));
  }
  void foreign(std::string_view bytes, int encoding) override {
    // Keep it when EUC-JP has the character inside the 94×94 table.
    std::string euc = foreignAs(bytes, encoding, ENCODING_EUC_JP);
    if (euc.size() != 2) return;
    const unsigned char b = static_cast<unsigned char>(euc[0]);
    const unsigned char t = static_cast<unsigned char>(euc[1]);
    if (inRange(b, 0xA1, 0xA0 + kLastRow) && inRange(t, 0xA1, 0xA0 + kLastRow)) jis(b - 0xA0, t - 0xA0);
  }
  void finish() override { select(Set::Ascii); }
};

enum class Named { ShiftJis, Euc, Jis, Utf8, Unknown };

Named named(std::string_view name) {
  if (name == "sjis") return Named::ShiftJis;
  if (name == "euc") return Named::Euc;
  if (name == "jis") return Named::Jis;
  if (name == "utf8") return Named::Utf8;
  return Named::Unknown;
}

std::string convertJapanese(std::string_view text, Named from, Named to) {
  CShiftJisWriter shiftJis;
  CEucWriter euc;
  CIso2022Writer iso2022;
  CCharacterWriter& writer = to == Named::ShiftJis ? static_cast<CCharacterWriter&>(shiftJis)
                             : to == Named::Euc    ? static_cast<CCharacterWriter&>(euc)
                                                   : static_cast<CCharacterWriter&>(iso2022);
  if (from == Named::ShiftJis)
    readShiftJis(text, writer);
  else if (from == Named::Euc)
    readEuc(text, writer);
  else
    readIso2022(text, writer);
  writer.finish();
  return std::move(writer.out);
}

}  // namespace

bool isConversionName(std::string_view name) { return named(name) != Named::Unknown; }

std::string convertEncoding(std::string_view text, std::string_view from, std::string_view to) {
  const Named source = named(from);
  const Named target = named(to);
  if (source == Named::Unknown || target == Named::Unknown || source == target) return std::string(text);
  if (target == Named::Utf8) {
    if (source == Named::Jis) return utf16ToUtf8(CCodePage::toUtf16(convertJapanese(text, source, Named::Euc), ENCODING_EUC_JP));
    const int encoding = source == Named::ShiftJis ? ENCODING_SHIFT_JIS : ENCODING_EUC_JP;
    return utf16ToUtf8(CCodePage::toUtf16(text, encoding));
  }
  if (source == Named::Utf8) {
    const int encoding = target == Named::ShiftJis ? ENCODING_SHIFT_JIS : ENCODING_EUC_JP;
    std::string converted = CCodePage::fromUtf16(utf8ToUtf16(text), encoding);
    return target == Named::Jis ? convertJapanese(converted, Named::Euc, Named::Jis) : converted;
  }
  return convertJapanese(text, source, target);
}
