#!/usr/bin/env bash
# Builds Velmora and runs the bundled demo game (or the game folder given).
# Windowed when a display is available, headless otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target velmora

game="${1:-games/demo}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "play: running $game in a window"
  exec build/release/bin/velmora "$game"
else
  echo "play: no display found, so $game runs headless: nothing is shown on screen; a"
  echo "play: scripted player clicks through it and the engine traces each command below."
  input=()
  [ -f "$game/autoplay.txt" ] && input=(--input "$game/autoplay.txt")
  build/release/bin/velmora --headless --fixed-step --frames 600 --verbose "${input[@]}" \
    --snapshot "30:build/play-frame30.png" "$game"
  echo "play: the picture the game showed at frame 30 is in build/play-frame30.png"
fi
