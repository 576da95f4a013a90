#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <string>
#include <vector>

// Shift_JIS and EUC-JP go through glibc iconv, always by way of UTF-32 (in
// machine order): decoding to UTF-32 tells invalid source bytes (skip one
// byte) apart from characters the target cannot hold (skip one character),
// which a direct legacy-to-legacy iconv call reports with the same error.
// UTF-8 and UTF-16 are coded here: they need no tables, and skipping one bad
// byte or unit is simpler to get exact by hand.

namespace {

// "CP932", not "SHIFT_JIS": the latter reads 0x5C as a yen sign and 0x7E as
// an overline and lacks the NEC and IBM rows. "EUC-JP-MS", not "EUC-JP":
// only the former holds the NEC rows.
const char* legacyName(int encoding) { return encoding == 1 ? "EUC-JP-MS" : "CP932"; }

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char* kUtf32Name = "UTF-32BE";
#else
constexpr const char* kUtf32Name = "UTF-32LE";
#endif

constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool isScalar(char32_t c) { return c <= kMaxCodePoint && (c < 0xD800 || c > 0xDFFF); }

// iconv descriptors are not safe to share between threads, so every thread
// keeps its own, opened on first use.
class CIconvCache {
 public:
  ~CIconvCache() {
    for (auto& row : descriptors_)
      for (iconv_t cd : row)
        if (cd != invalid()) iconv_close(cd);
  }
  // toUnicode: legacy → UTF-32, else UTF-32 → legacy. invalid() when the
  // C library lacks the converter.
  iconv_t get(int legacy, bool toUnicode) {
    iconv_t& cd = descriptors_[legacy][toUnicode ? 1 : 0];
    if (cd == invalid()) {
      const char* name = legacyName(legacy);
      cd = toUnicode ? iconv_open(kUtf32Name, name) : iconv_open(name, kUtf32Name);
    }
    if (cd != invalid()) iconv(cd, nullptr, nullptr, nullptr, nullptr);  // initial shift state
    return cd;
  }
  static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

 private:
  iconv_t descriptors_[2][2] = {{invalid(), invalid()}, {invalid(), invalid()}};
};

iconv_t descriptor(int encoding, bool toUnicode) {
  thread_local CIconvCache cache;
  return cache.get(encoding == 1 ? 1 : 0, toUnicode);
}

std::u32string iconvToUtf32(std::string_view bytes, int encoding) {
  std::u32string out;
  if (bytes.empty()) return out;
  iconv_t cd = descriptor(encoding, true);
  if (cd == CIconvCache::invalid()) return out;
  // Every source character is at least one byte, so one code point per input
  // byte is enough room.
  std::vector<char32_t> buffer(bytes.size() + 1);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outPtr = reinterpret_cast<char*>(buffer.data());
    size_t outLeft = buffer.size() * sizeof(char32_t);
    size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    int error = result == static_cast<size_t>(-1) ? errno : 0;
    out.append(buffer.data(), (buffer.size() * sizeof(char32_t) - outLeft) / sizeof(char32_t));
    if (error == EILSEQ || error == EINVAL) {
      // Invalid or truncated: drop one byte and resynchronise.
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    } else if (error != 0 && error != E2BIG) {
      break;
    }
  }
  return out;
}

// EUC-JP rows 89–92 (lead bytes 0xF9–0xFC) hold the NEC-selected IBM
// extension kanji, at the same row and cell as in Shift_JIS (0xED/0xEE), as
// Windows and web decoders read them; EUC-JP-MS would read them as user-
// defined characters. Those pairs are decoded through CP932, the rest through
// EUC-JP-MS one character at a time, so that the pairs are recognised exactly
// where EUC-JP-MS would start a character (after it drops a bad byte too).
std::u32string eucToUtf32(std::string_view bytes) {
  std::u32string out;
  iconv_t cd = descriptor(1, true);
  if (cd == CIconvCache::invalid()) return out;
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    const unsigned char b = static_cast<unsigned char>(in[0]);
    const unsigned char t = inLeft > 1 ? static_cast<unsigned char>(in[1]) : 0;
    if (b >= 0xF9 && b <= 0xFC && t >= 0xA1 && t <= 0xFE) {
      const int row = b - 0xA0;
      const int cell = t - 0xA0;
      const char shiftJis[2] = {
          static_cast<char>((row + 1) / 2 + 0xC0),
          static_cast<char>(row % 2 == 1 ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E)};
      out += iconvToUtf32(std::string_view(shiftJis, 2), 0);
      in += 2;
      inLeft -= 2;
      continue;
    }
    char32_t c;
    char* outPtr = reinterpret_cast<char*>(&c);
    size_t outLeft = sizeof c;
    const size_t before = inLeft;
    size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    int error = result == static_cast<size_t>(-1) ? errno : 0;
    if (outLeft == 0) out.push_back(c);
    if (error == EILSEQ || error == EINVAL) {
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    } else if (error != 0 && (error != E2BIG || inLeft == before)) {
      break;
    }
  }
  return out;
}

std::u32string legacyToUtf32(std::string_view bytes, int encoding) {
  return encoding == 1 ? eucToUtf32(bytes) : iconvToUtf32(bytes, 0);
}

// EUC-JP-MS would write these private-use characters in rows 89–92, which
// eucToUtf32 reads as the NEC-selected kanji: EUC-JP cannot hold them here.
bool isEucRows89To92PrivateUse(char32_t c) { return c >= 0xE178 && c <= 0xE2EF; }

std::string utf32ToLegacy(std::u32string_view text, int encoding) {
  std::u32string filtered;
  if (encoding == 1) {
    for (char32_t c : text) {
      if (isEucRows89To92PrivateUse(c)) {
        filtered.reserve(text.size());
        for (char32_t k : text)
          if (!isEucRows89To92PrivateUse(k)) filtered.push_back(k);
        text = filtered;
        break;
      }
    }
  }
  std::string out;
  iconv_t cd = descriptor(encoding, false);
  if (cd == CIconvCache::invalid()) return out;
  // No code point takes more than four bytes in either legacy encoding.
  std::vector<char> buffer(text.size() * 4 + 16);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
  size_t inLeft = text.size() * sizeof(char32_t);
  while (inLeft >= sizeof(char32_t)) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    int error = result == static_cast<size_t>(-1) ? errno : 0;
    out.append(buffer.data(), buffer.size() - outLeft);
    if (error == EILSEQ || error == EINVAL) {
      // Not representable in the target: drop that one character.
      in += sizeof(char32_t);
      inLeft -= sizeof(char32_t);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    } else if (error != 0 && error != E2BIG) {
      break;
    }
  }
  return out;
}

// RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF. A bad
// byte is dropped alone, so the next byte starts afresh.
std::u32string utf8ToUtf32(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  size_t i = 0;
  const size_t size = bytes.size();
  while (i < size) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int trail;
    char32_t c;
    char32_t minimum;
    if (b >= 0xC2 && b <= 0xDF) {
      trail = 1, c = b & 0x1F, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      trail = 2, c = b & 0x0F, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      trail = 3, c = b & 0x07, minimum = 0x10000;
    } else {
      ++i;
      continue;
    }
    bool valid = size - i > static_cast<size_t>(trail);
    for (int k = 1; valid && k <= trail; ++k) {
      unsigned char t = static_cast<unsigned char>(bytes[i + k]);
      if ((t & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (t & 0x3F);
    }
    if (valid && c >= minimum && isScalar(c)) {
      out.push_back(c);
      i += trail + 1;
    } else {
      ++i;
    }
  }
  return out;
}

std::string utf32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Unpaired surrogates are dropped.
std::u32string utf16ToUtf32(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        out.push_back(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
        ++i;
      }
    } else if (u < 0xDC00 || u > 0xDFFF) {
      out.push_back(u);
    }
  }
  return out;
}

std::u16string utf32ToUtf16(std::u32string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
  }
  return out;
}

std::u32string decode(std::string_view bytes, int encoding) {
  return encoding == 2 ? utf8ToUtf32(bytes) : legacyToUtf32(bytes, encoding);
}

std::string encode(std::u32string_view text, int encoding) {
  return encoding == 2 ? utf32ToUtf8(text) : utf32ToLegacy(text, encoding);
}

}  // namespace

std::u16string CCodePage::toUtf16(std::string_view bytes, int encoding) {
  return utf32ToUtf16(decode(bytes, encoding));
}

std::string CCodePage::fromUtf16(std::u16string_view text, int encoding) {
  return encode(utf16ToUtf32(text), encoding);
}

std::string CCodePage::toUtf8(std::string_view bytes, int encoding) {
  return utf32ToUtf8(decode(bytes, encoding));
}

std::string CCodePage::fromUtf8(std::string_view utf8, int encoding) {
  return encode(utf8ToUtf32(utf8), encoding);
}
