#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a few seconds.
#   scripts/fuzz-smoke.sh [SECONDS]   (default 5 per target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-5}"

bash scripts/install-deps.sh

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMORA_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
targets=$(cd fuzz && ls fuzz_*.cpp 2>/dev/null | sed 's/\.cpp$//')
[ -n "$targets" ] || { echo "fuzz: no targets"; exit 0; }
# shellcheck disable=SC2086
cmake --build "$build" --target $targets

# Leaks of system libraries that no caller can free are listed there.
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Folders by absolute path: a target may change the current folder.
for target in $targets; do
  corpus="$PWD/$build/corpus/$target"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$target" ] && seeds=("$PWD/fuzz/seeds/$target")
  # Inputs as long as the target's format needs (fuzz/max_len.txt), else 4096.
  max_len=$(awk -v t="$target" '$1 == t { print $2 }' fuzz/max_len.txt 2>/dev/null)
  echo "fuzz: $target for ${seconds}s"
  "$build/bin/$target" -max_total_time="$seconds" -max_len="${max_len:-4096}" -print_final_stats=0 "$corpus" "${seeds[@]}" \
    2>"$build/$target.log" \
    || { tail -n 40 "$build/$target.log"; echo "fuzz: $target failed" >&2; exit 1; }
done
echo "fuzz: all targets ran clean"
