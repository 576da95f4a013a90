/*
 * Turns a configuration text into sections of key/value strings and looks values up in them. parse
 * walks the bytes once as a state machine, gathering a name, key or value in local buffers.
 * Finished pairs collect in the open section, which reaches sections_ only when the next '[' or
 * the end of the text closes it. The getters share find, whose null result makes them return the
 * caller's default.
 */
#include "config/ini.h"

#include "storage/text_fields.h"

#include <climits>

namespace {

// system.ini is read as Shift_JIS whatever the game's script encoding; a
// lead byte makes a character with the next byte only when that byte can
// end one, so that the bytes of a UTF-8 file never swallow a line end.
bool isShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool isShiftJisTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

enum class State { Between, SectionName, Key, Value, Comment };

}  // namespace

void CIni::parse(std::string_view text) {
  sections_.clear();
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  // Left in place, the mark would open a key at its first byte, and a '[' right behind it would
  // become part of that key instead of starting a section.
  if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) text.remove_prefix(kUtf8ByteOrderMark.size());

  State state = State::Between;
  std::string sectionName, key, value;
  Section entries;

  auto storeEntry = [&] {
    // Blanks inside a value stay, and a repeated key keeps its last value: "A = x y" stores "x y"
    // under "A".
    entries[trimmed(key)] = trimmed(value);
    key.clear();
    value.clear();
  };
  auto storeSection = [&] {
    // Section names are not trimmed, and a repeated name replaces the earlier section whole rather
    // than merging with it. Entries ahead of the first '[' go under the empty name.
    sections_[sectionName] = std::move(entries);
    entries.clear();
  };

  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    const bool lead =
        isShiftJisLead(static_cast<unsigned char>(c)) && i + 1 < n && isShiftJisTrail(static_cast<unsigned char>(text[i + 1]));
    // The text a double-byte character contributes: the lead byte and,
    // when there is one, its trail byte.
    auto takeCharacter = [&](std::string& into) {
      into += c;
      if (i + 1 < n) into += text[++i];
    };
    auto takeEscaped = [&](std::string& into) {
      if (i + 1 < n) into += text[++i];
    };

    switch (state) {
      case State::Between:
        if (isBlank(c)) break;
        if (c == '[') {
          storeSection();
          sectionName.clear();
          state = State::SectionName;
        } else if (c == ';') {
          state = State::Comment;
        } else {
          key.clear();
          value.clear();
          if (lead) takeCharacter(key);
          else key += c;
          state = State::Key;
        }
        break;
      case State::SectionName:
        // The pair is tested before ']' and the backslash because a trail byte can equal either:
        // 0x83 0x5D is one character, not the end of the name.
        if (lead) takeCharacter(sectionName);
        else if (c == ']') state = State::Between;
        else if (c == '\r') {}
        else if (c == '\\') takeEscaped(sectionName);
        else sectionName += c;
        break;
      case State::Key:
        if (lead) takeCharacter(key);
        else if (c == '=') state = State::Value;
        else if (c == '\r') {}
        else if (c == '\\') takeEscaped(key);
        else key += c;
        break;
      case State::Value:
        // A backslash is an ordinary character here, unlike in names and keys, so a path keeps its
        // backslashes.
        if (lead) takeCharacter(value);
        else if (c == '\n') {
          storeEntry();
          state = State::Between;
        } else if (c != '\r') value += c;
        break;
      case State::Comment:
        if (lead) ++i;
        else if (c == '\n') state = State::Between;
        break;
    }
  }
  // A last line without a line feed still counts: "A=1" at the very end stores "1" under "A".
  if ((state == State::Key || state == State::Value) && !key.empty()) storeEntry();
  storeSection();
}

// The pointer leads into sections_, so it holds only until the next parse.
const std::string* CIni::find(const std::string& section, const std::string& key) const {
  auto s = sections_.find(section);
  if (s == sections_.end()) return nullptr;
  auto k = s->second.find(key);
  return k == s->second.end() ? nullptr : &k->second;
}

std::string CIni::getString(const std::string& section, const std::string& key, const std::string& def) const {
  const std::string* value = find(section, key);
  return value ? *value : def;
}

int32_t CIni::getInt(const std::string& section, const std::string& key, int32_t def) const {
  const std::string* value = find(section, key);
  return (value && !value->empty()) ? leadingInteger(*value) : def;
}

bool CIni::getBool(const std::string& section, const std::string& key, bool def) const {
  const std::string* value = find(section, key);
  return (value && !value->empty()) ? leadingInteger(*value) != 0 : def;
}
