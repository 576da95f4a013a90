#pragma once
// Reader of ini-style configuration texts (system.ini).
//
// Sections of key/value pairs; names and keys compare case-sensitively.
// Shift_JIS lead bytes always take their next byte along, whatever the
// game's encoding, so a double-byte character never ends a key or value.
// There are no inline comments: "KEY = a ; b" gives KEY the value "a ; b".

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class CIni {
 public:
  using Section = std::map<std::string, std::string>;

  // Replaces all sections with those read from text. Reading stops at the
  // first NUL byte, as the text is handed over NUL-terminated.
  void parse(std::string_view text);

  // The default when the section or key is absent; otherwise the stored
  // text, which may be empty.
  std::string getString(const std::string& section, const std::string& key, const std::string& def) const;
  // The default when absent or empty; otherwise the leading decimal number
  // of the value, as C's atoi reads it.
  int32_t getInt(const std::string& section, const std::string& key, int32_t def) const;
  // As getInt, true when the number is not 0 (so "true" reads as false).
  bool getBool(const std::string& section, const std::string& key, bool def) const;

  const std::map<std::string, Section>& sections() const { return sections_; }

 private:
  const std::string* find(const std::string& section, const std::string& key) const;

  std::map<std::string, Section> sections_;
};

