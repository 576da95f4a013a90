// date, unixtime, file_update_time.

#include <ctime>
#include <string_view>

#include "platform/files.h"
#include "script/var_call.h"
#include "script/var_save_folder.h"
#include "script/velmora_variables.h"
#include "storage/encoding.h"

namespace {

std::string twoDigits(int value) {
  const std::string digits = std::to_string(value);
  return digits.size() < 2 ? "0" + digits : digits;
}

// Steps by whole characters, because in Shift_JIS the second byte of a character can equal a
// letter such as 'M' or 'd', which is no token.
bool containsToken(const std::string& text, std::string_view token, int encoding) {
  for (std::size_t i = 0; i < text.size(); i += characterLength(text, i, encoding))
    if (text.compare(i, token.size(), token) == 0) return true;
  return false;
}

// Replaces every occurrence of `token` that starts on a character boundary.
void replaceToken(std::string& text, std::string_view token, const std::string& value, int encoding) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, token.size(), token) == 0) {
      text.replace(i, token.size(), value);
      // The search goes on behind the inserted value, so the value is not searched itself.
      i += value.size();
    } else {
      i += characterLength(text, i, encoding);
    }
  }
}

// The long token when the format has it, else the short one.
void replaceEither(std::string& text, std::string_view longToken, const std::string& longValue, std::string_view shortToken, const std::string& shortValue,
                   int encoding) {
  // When the long token occurs, short ones are left as they are: "MM-M" in month 3 gives "03-M".
  if (containsToken(text, longToken, encoding))
    replaceToken(text, longToken, longValue, encoding);
  else
    replaceToken(text, shortToken, shortValue, encoding);
}

}  // namespace

// All six fields come from one reading of the clock, so they belong to the same second. tm_year
// counts from 1900 and tm_mon from 0, hence the additions.
void varDate(CVarCall& call) {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (!local) return;
  const std::string& name = call.name();
  call.setInt(name + ".year", local->tm_year + 1900);
  call.setInt(name + ".month", local->tm_mon + 1);
  call.setInt(name + ".day", local->tm_mday);
  call.setInt(name + ".hour", local->tm_hour);
  call.setInt(name + ".minute", local->tm_min);
  call.setInt(name + ".second", local->tm_sec);
}

void varUnixTime(CVarCall& call) { call.setInt(call.name(), static_cast<std::int32_t>(std::time(nullptr))); }

// The file name is resolved with the save folder current, and the inner braces end that before the
// result is made. A folder that cannot be entered and a failed look-up both give noexist.
void varFileUpdateTime(CVarCall& call) {
  platform::FileTime time{};
  bool missing = true;
  {
    CVarSaveFolder folder(call.context());
    missing = folder.failed() || platform::fileWriteTime(call.text("file"), time);
  }
  std::string result;
  if (missing) {
    result = call.text("noexist");
  } else {
    const int encoding = call.context().encoding;
    result = call.text("format");
    // The inserted values are digits only, so no later step takes them for tokens. 'M' is the
    // month and 'm' the minute. In month 3, day 7, "M/dd" gives "3/07"; the year 2005 as "yy"
    // gives "05".
    replaceEither(result, "yyyy", std::to_string(time.year), "yy", twoDigits(time.year % 100), encoding);
    replaceEither(result, "MM", twoDigits(time.month), "M", std::to_string(time.month), encoding);
    replaceEither(result, "dd", twoDigits(time.day), "d", std::to_string(time.day), encoding);
    replaceEither(result, "hh", twoDigits(time.hour), "h", std::to_string(time.hour), encoding);
    replaceEither(result, "mm", twoDigits(time.minute), "m", std::to_string(time.minute), encoding);
    replaceEither(result, "ss", twoDigits(time.second), "s", std::to_string(time.second), encoding);
  }
  // Straight into the map: a file time is no change of the game's globals.
  call.variables().variables()[call.name()].setString(result);
}
