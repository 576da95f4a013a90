#include "platform/process_age.h"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace platform {

int64_t processAgeMilliseconds() {
  std::ifstream file("/proc/self/stat");
  std::string stat;
  if (!std::getline(file, stat)) return -1;
  // The command name in parentheses may hold spaces: fields count from its
  // closing parenthesis; the start time is field 22, the 20th after it.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 0; i < 20 && fields >> field; ++i) {
  }
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (!fields || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  const int64_t startMs = static_cast<int64_t>(std::stoull(field)) * 1000 / ticksPerSecond;
  const int64_t nowMs = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  return nowMs - startMs;
}

}  // namespace platform
