/*
 * Asks the processor about vector extensions on first use and keeps each answer in a
 * function-local static, initialized thread-safely.
 */
#include "render/cpu_features.h"

bool cpuHasAvx2() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return have;
}

bool cpuHasAvx512Bw() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
  }();
  return have;
}
