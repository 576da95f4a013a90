#include "script/build_date.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string buildDateText() {
  // __DATE__ is "Mmm dd yyyy" with the day padded by a space.
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const char* date = __DATE__;
  int month = 0;
  while (month < 12 && std::strncmp(date, kMonths[month], 3) != 0) ++month;
  const int day = std::atoi(date + 4);
  const int year = std::atoi(date + 7);
  // Day of the week by Zeller's congruence (0 = Saturday).
  int m = month + 1, y = year;
  if (m < 3) {
    m += 12;
    --y;
  }
  const int zeller = (day + 13 * (m + 1) / 5 + y % 100 + (y % 100) / 4 + (y / 100) / 4 + 5 * (y / 100)) % 7;
  char text[32];
  std::snprintf(text, sizeof text, "%s %.6s %s %d", kDays[(zeller + 6) % 7], date, __TIME__, year);
  return text;
}
