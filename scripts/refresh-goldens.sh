#!/usr/bin/env bash
# Makes the end-to-end runs' current snapshots the golden pictures, on
# purpose, after a change meant to alter what a game shows:
#
#   scripts/refresh-goldens.sh          every game of tests/e2e/e2e_games.h
#   scripts/refresh-goldens.sh demo     one game (its name in that table)
#
# The runs must still pass everything but the picture comparison. Look at
# the changed pictures (git diff --stat tests/e2e/golden) before committing.
set -euo pipefail
cd "$(dirname "$0")/.."

filter="/*"
[ $# -gt 0 ] && filter="/$1"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target velmora velmora-check velmora_e2e_tests
VELMORA_REFRESH_GOLDENS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  build/release/bin/velmora_e2e_tests --gtest_filter="Games/GoldenRun.PlaysToTheEndAndShowsItsGoldenPictures$filter"
echo "refresh-goldens: golden pictures written to tests/e2e/golden/"
git status --short tests/e2e/golden
