#!/usr/bin/env bash
# Builds Velmora and runs the bundled demo game (or the game folder given).
# In a window when a display is available. Without one, the game runs
# headless, played by its autoplay.txt when it has one (the demo's presses
# AUTO, so automatic mode turns the pages), and a handful of its frames are
# saved as PNG pictures.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target velmora

game="${1:-games/demo}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "play: running $game in a window"
  exec build/release/bin/velmora "$game"
fi

out="build/play-snapshots"
mkdir -p "$out"
rm -f "$out"/frame-*.png
# The frames of the demo_auto run of tests/e2e/e2e_games.h.
arguments=(--headless --fixed-step --frames 4200)
how=""
if [ -f "$game/autoplay.txt" ]; then
  arguments+=(--input "$game/autoplay.txt")
  how=" in automatic mode"
fi
for frame in 300 900 1520 2000 2400 3200; do
  arguments+=(--snapshot "$frame:$out/frame-$frame.png")
done
build/release/bin/velmora "${arguments[@]}" "$game"
echo "play: no display found, so $game ran headless$how; $(ls "$out" | wc -l) snapshots of it are in $out/"
