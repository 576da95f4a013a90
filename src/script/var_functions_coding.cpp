// url_encode, url_decode, base64_encode, hmac_sha1_base64.

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdint>
#include <string_view>

#include "platform/shared_library.h"
#include "script/var_call.h"
#include "storage/url_encoding.h"

namespace {

// Below this a key is refused: RFC 2104 asks for at least the hash length.
constexpr std::size_t kMinimumHmacKey = 20;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Turns each 3 bytes into 4 characters of 6 bits and pads the last group with '='. "Man" gives
// "TWFu", "Ma" gives "TWE=" and "M" gives "TQ==". Empty input gives the empty text.
std::string base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups: 5 bytes need (5 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The bytes go through unsigned char first; a negative char would be sign-extended and set the
    // bits of its neighbours.
    const std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += kAlphabet[group & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest != 0) {
    std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

void varUrlEncode(CVarCall& call) { call.setString(call.name(), urlEncoded(call.text("source"))); }

// "%41" gives the byte 65. A second character that is no digit is still passed over: "%4G" gives
// the byte 4, and reading goes on after the G.
void varUrlDecode(CVarCall& call) {
  const std::string source = call.text("source");
  std::string out;
  std::size_t i = 0;
  while (i < source.size()) {
    const char c = source[i];
    if (c == '+') {
      out += ' ';
      ++i;
    } else if (c == '%' && i + 2 < source.size()) {
      // As many of the two as are hexadecimal digits; none gives the byte 0.
      int value = 0;
      for (std::size_t k = i + 1; k < i + 3; ++k) {
        const int digit = hexValue(source[k]);
        if (digit < 0) break;
        value = value * 16 + digit;
      }
      out += static_cast<char>(value);
      i += 3;
    } else {
      // Includes a '%' too near the end to carry two characters: kept as it stands.
      out += c;
      ++i;
    }
  }
  call.setString(call.name(), out);
}

void varBase64Encode(CVarCall& call) { call.setString(call.name(), base64(call.text("source"))); }

// A key that is too short, a libcrypto function that cannot be found and a failed HMAC give the
// same result, the empty text. Otherwise the 20 bytes of the SHA-1 digest come out as 28
// characters, the last of them '='.
void varHmacSha1Base64(CVarCall& call) {
  const std::string key = call.text("key");
  const std::string message = call.text("message");
  if (key.size() < kMinimumHmacKey) {
    call.setString(call.name(), std::string());
    return;
  }
  // libcrypto is opened the first time a script asks for a digest.
  static platform::CSharedLibrary crypto("libcrypto.so.3", "hmac_sha1_base64");
  const auto hmac = VELMORA_LIBRARY_FUNCTION(crypto, HMAC);
  const auto sha1 = VELMORA_LIBRARY_FUNCTION(crypto, EVP_sha1);
  // Large enough for any digest libcrypto makes; digestLength receives how much of it is filled.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  // Keys longer than the block are hashed first, as RFC 2104 says; HMAC does that.
  if (!hmac || !sha1 ||
      !hmac(sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
            message.size(), digest, &digestLength)) {
    call.setString(call.name(), std::string());
    return;
  }
  call.setString(call.name(), base64(std::string_view(reinterpret_cast<const char*>(digest), digestLength)));
}
