#!/usr/bin/env bash
# Builds Velmora and runs every test.
#
#   scripts/test.sh             Release build in build/release, all tests
#   scripts/test.sh --sanitize  the same tests built with AddressSanitizer and
#                               UndefinedBehaviorSanitizer, in build/sanitize
#
# Installs the Debian packages it needs first (see scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=release
case "${1:-}" in
  "") ;;
  --sanitize) mode=sanitize ;;
  *) echo "usage: scripts/test.sh [--sanitize]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh

build="build/$mode"
if [ "$mode" = sanitize ]; then
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCH=OFF)
  # Leak checking stays off: the display and GL drivers SDL loads and
  # unloads keep allocations that can no longer be traced to a module.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  flags=(-DCMAKE_BUILD_TYPE=Release)
fi

cmake -S . -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build"
# One test process a core, at most eight: the engines the tests start run
# headless and apart from each other.
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
ctest --test-dir "$build" --output-on-failure -j"$jobs"
