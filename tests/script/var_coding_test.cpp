/*
 * Checks the var functions that turn bytes into printable text and back: URL encoding, Base64 and
 * a Base64-coded HMAC-SHA1. All of them work on raw bytes, whatever the text encoding, and leave
 * their result in f.r.
 */
#include "var_fixture.h"

namespace {


// Strings with their own length, not C strings, because some expected results contain a NUL byte.
struct Case {
  std::string source;
  std::string expected;
};


class VarCodingRun : public VarFixture {
 protected:
  void expectAll(const char* system, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // f.r is not cleared between cases, so an empty expected result proves that the function
      // stored an empty string over the previous one.
      run({{"name", "f.r"}, {"system", system}, {"source", c.source}});
      EXPECT_EQ(value("f.r"), c.expected) << system << ": " << c.source;
    }
  }
};

TEST_F(VarCodingRun, UrlEncodeAndDecode) {
  // A literal plus has to become %2B, because decoding reads a bare plus as a space. Encoding
  // writes a space as %20 and uses upper-case digits; decoding takes either case.
  expectAll("url_encode", {
                              {"AZaz09-._~", "AZaz09-._~"},
                              {"a b/+%", "a%20b%2F%2B%25"},
                              {"\x82\xA0\xFF", "%82%A0%FF"},
                              {"", ""},
                          });
  expectAll("url_decode", {
                              {"a+b%41%4a%2F", "a bAJ/"},
                              {"%82%a0", "\x82\xA0"},
                              // Only the hexadecimal digits of the two count; none gives 0.
                              {"%4g!", std::string("\x04!")},
                              {"%zz!", std::string("\0!", 2)},
                              // Too near the end to carry two characters: kept.
                              {"ab%4", "ab%4"},
                              {"ab%", "ab%"},
                          });
}

TEST_F(VarCodingRun, Base64OfRfc4648Vectors) {
  // Every three bytes give four characters, and a shorter rest is padded with =. The last case
  // splits FB FF FE into 62, 63, 63, 62, which reaches both + and / and needs unsigned bytes.
  expectAll("base64_encode", {
                                 {"", ""},
                                 {"f", "Zg=="},
                                 {"fo", "Zm8="},
                                 {"foo", "Zm9v"},
                                 {"foob", "Zm9vYg=="},
                                 {"fooba", "Zm9vYmE="},
                                 {"foobar", "Zm9vYmFy"},
                                 {"\xFB\xFF\xFE", "+//+"},
                             });
}

TEST_F(VarCodingRun, HmacSha1OfRfc2202Vectors) {
  // Bytes 1 to 65, one more than SHA-1's 64-byte block, so the whole string and its first 64 bytes
  // test both sides of the limit.
  std::string counting;
  for (int i = 1; i <= 65; ++i) counting += static_cast<char>(i);
  struct HmacCase {
    std::string key;
    std::string message;
    std::string expected;
  };
  // The shortest key accepted has 20 bytes, the length of a SHA-1 hash. With 19 the function
  // stores an empty string instead of a code.
  const HmacCase cases[] = {
      {std::string(20, '\x0b'), "Hi There", "thcxhlUFcmTii8C2+zeMjvFGvgA="},
      {std::string(20, '\xaa'), std::string(50, '\xdd'), "El1zQrmsEc2Ro5r0iqF7T2PxddM="},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First", "qkrl4VJy0A6VcFY3zoo7Ve1AIRI="},
      // A 65-byte key is hashed first (the same as its SHA-1 as key); a
      // 64-byte key is not.
      {counting, "what do ya want for nothing?", "fqw7ynDfOQ79KY0bkPnfBZECnlw="},
      {counting.substr(0, 64), "what do ya want for nothing?", "EKAlB05MBgKJ1Ll+ixkXPGnyWdw="},
      // Shorter than the hash: refused.
      {std::string(19, '\x0b'), "Hi There", ""},
      {"Jefe", "what do ya want for nothing?", ""},
  };
  for (const HmacCase& c : cases) {
    run({{"name", "f.r"}, {"system", "hmac_sha1_base64"}, {"message", c.message}, {"key", c.key}});
    EXPECT_EQ(value("f.r"), c.expected) << "key of " << c.key.size() << " bytes";
  }
}

}  // namespace
