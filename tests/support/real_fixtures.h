#pragma once
// The shared third-party fixtures (fixtures/real of the shared folder): they
// live beside the source tree unless VELMORA_FIXTURES names their folder.

#include <cstdlib>
#include <string>

inline std::string realFixtures() {
  const char* root = std::getenv("VELMORA_FIXTURES");
  return std::string(root && *root ? root : VELMORA_SOURCE_DIR "/../shared/fixtures/real") + "/";
}
