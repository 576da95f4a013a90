/*
 * Sets an environment variable on construction and removes it on destruction, but only if setting
 * it had succeeded.
 */
#include "platform/environment_guard.h"

#include <cstdlib>

namespace platform::detail {

CEnvironmentGuard::CEnvironmentGuard(const char* name, const std::string& value) : name_(name) {
  if (!value.empty()) active_ = setenv(name_, value.c_str(), 1) == 0;
}

CEnvironmentGuard::~CEnvironmentGuard() {
  if (active_) unsetenv(name_);
}

}  // namespace platform::detail
