/*
 * Turns the text of an input script into a list of events ordered by frame. parseInputTimeline
 * strips comments, splits each line into words and passes them to parseLine, which checks them and
 * appends one or more events. The first bad line ends the parse with its number and a reason.
 * Apart from toInteger, the functions and lambdas here return true on error.
 */
#include "app/input_timeline.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/shown_bytes.h"

namespace {

// True on success. The whole word must be a number: "12x" leaves characters over, "+5" is refused
// because from_chars takes no plus sign, and a value too large sets ec.
bool toInteger(const std::string& word, long long& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Needs at least one word. An event is appended only after all its words have been checked, so a
// refused line adds nothing.
bool parseLine(const std::vector<std::string>& words, std::vector<TimelineEvent>& events, std::string& what) {
  long long frame = 0;
  if (!toInteger(words[0], frame) || frame < 1) {
    what = "'" + shownBytes(words[0]) + "' is not a frame number (1 or more)";
    return true;
  }
  // A line with only a frame number gives an empty kind, which matches no branch and ends in the
  // last one's message.
  const std::string& kind = words.size() > 1 ? words[1] : std::string();
  auto argumentCount = [&](size_t n) {
    // The two extra words are the frame number and the kind.
    if (words.size() == n + 2) return false;
    what = "'" + shownBytes(kind) + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
    return true;
  };
  auto upDown = [&](const std::string& word, bool& down) {
    if (word == "down" || word == "up") {
      down = word == "down";
      return false;
    }
    what = "expected 'down' or 'up', not '" + shownBytes(word) + "'";
    return true;
  };
  auto number = [&](const std::string& word, long long low, long long high, long long& value) {
    if (toInteger(word, value) && value >= low && value <= high) return false;
    what = "'" + shownBytes(word) + "' is not a number from " + std::to_string(low) + " to " + std::to_string(high);
    return true;
  };

  TimelineEvent event;
  event.frame = static_cast<uint64_t>(frame);
  long long a = 0, b = 0;
  if (kind == "key" || kind == "button") {
    if (argumentCount(2)) return true;
    if (kind == "key" && number(words[2], 0, 255, a)) return true;
    if (kind == "button") {
      if (words[2] != "1" && words[2] != "2" && words[2] != "4") {
        what = "button is 1, 2 or 4, not '" + shownBytes(words[2]) + "'";
        return true;
      }
      // The word is known to be a single digit here, so this character subtraction gives its
      // value.
      a = words[2][0] - '0';
    }
    event.kind = kind == "key" ? TimelineEvent::Kind::Key : TimelineEvent::Kind::Button;
    event.code = static_cast<int>(a);
    if (upDown(words[3], event.down)) return true;
    events.push_back(event);
  } else if (kind == "mouse" || kind == "click") {
    // The order of the conditions matters: words[2] and words[3] may be read only once the count
    // is known to be right.
    if (argumentCount(2) || number(words[2], -32768, 32767, a) || number(words[3], -32768, 32767, b)) return true;
    event.kind = TimelineEvent::Kind::Mouse;
    event.x = static_cast<int>(a);
    event.y = static_cast<int>(b);
    events.push_back(event);
    if (kind == "click") {
      // A click becomes three events: "10 click 5 7" moves and presses in frame 10 and releases in
      // frame 11.
      TimelineEvent press{event.frame, TimelineEvent::Kind::Button, 1, true, 0, 0, {}};
      events.push_back(press);
      press.frame += 1;
      press.down = false;
      events.push_back(press);
    }
  } else if (kind == "wheel") {
    if (argumentCount(1)) return true;
    if (words[2] != "up" && words[2] != "down") {
      what = "expected 'up' or 'down', not '" + shownBytes(words[2]) + "'";
      return true;
    }
    event.kind = TimelineEvent::Kind::Wheel;
    event.down = words[2] == "up";
    events.push_back(event);
  } else if (kind == "text" || kind == "compose") {
    // Text needs exactly one word. Compose may also have none, which leaves texts empty and ends
    // the composition; the count is checked only when there are more than three words in the line.
    if (kind == "text" ? argumentCount(1) : words.size() > 3 && argumentCount(1)) return true;
    event.kind = kind == "text" ? TimelineEvent::Kind::Text : TimelineEvent::Kind::Compose;
    event.texts.assign(words.begin() + 2, words.end());
    events.push_back(event);
  } else if (kind == "candidates") {
    // The size test comes first because number reads words[2]; number writes its own message, so
    // only the short line needs one here.
    if (words.size() < 3 || number(words[2], 0, 1000, a)) {
      if (words.size() < 3) what = "'candidates' takes the selected entry's number, then the entries";
      return true;
    }
    event.kind = TimelineEvent::Kind::Candidates;
    event.code = static_cast<int>(a);
    event.texts.assign(words.begin() + 3, words.end());
    events.push_back(event);
  } else {
    what = kind.empty() ? "an event is missing after the frame number"
                        : "unknown event '" + shownBytes(kind) + "' (key, button, mouse, click, wheel, text, compose or candidates)";
    return true;
  }
  return false;
}

}  // namespace

bool parseInputTimeline(const std::string& text, std::vector<TimelineEvent>& events, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Cuts at the first '#' wherever it stands, even inside a word, so "5 text a#b" types "a".
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream wordStream(line);
    std::vector<std::string> words;
    for (std::string word; wordStream >> word;) words.push_back(word);
    // Blank and comment lines are skipped but still counted, so the reported number matches the
    // line in the script.
    if (words.empty()) continue;
    std::string what;
    if (parseLine(words, events, what)) {
      error = std::to_string(number) + ": " + what;
      return true;
    }
  }
  // Needed because lines may be written in any order and a click's release belongs to the
  // following frame. The sort must be stable: events of one frame have to keep their written
  // order, such as a move before its press.
  std::stable_sort(events.begin(), events.end(),
                   [](const TimelineEvent& a, const TimelineEvent& b) { return a.frame < b.frame; });
  return false;
}
