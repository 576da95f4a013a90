#pragma once
// An environment variable set for the lifetime of the guard, for a library
// that reads it while it starts, and removed afterwards so that programs
// the game runs later do not inherit it. An empty value sets nothing.

#include <string>

namespace platform::detail {

class CEnvironmentGuard {
 public:
  CEnvironmentGuard(const char* name, const std::string& value);
  ~CEnvironmentGuard();
  CEnvironmentGuard(const CEnvironmentGuard&) = delete;
  CEnvironmentGuard& operator=(const CEnvironmentGuard&) = delete;

  // Whether the variable was set for the guard's lifetime.
  bool active() const { return active_; }

 private:
  const char* name_;
  bool active_ = false;
};

}  // namespace platform::detail
