#!/usr/bin/env bash
# The whole-program figures of a game in a real window, for one or more
# builds of velmora side by side (the first is the baseline):
#   - start to first frame: median (and range) over STARTS starts, a second
#     apart, builds alternated, of the time from exec to --verbose's "first
#     frame shown";
#   - CPU while the game waits: % of one core between second 10 and 30;
#   - peak resident memory of that run.
# Runs its own Xvfb at 1920x1080 with -noreset: an X server whose last
# client left resets itself and makes the next client wait ~0.1 s, which a
# desktop session never does.
#
#   scripts/window-figures.sh [--game DIR] [--starts N] BINARY [BINARY...]
set -euo pipefail

game=games/demo
starts=11
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game=$2; shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: $0 [--game DIR] [--starts N] BINARY [BINARY...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/install-deps.sh)" >&2; exit 1; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 -noreset >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Milliseconds from exec to the "first frame shown" line, timed here to the
# microsecond (the program's own "about N ms" counts in 10 ms ticks).
first_frame_ms() {
  { echo "exec $EPOCHREALTIME"; exec "$1" --verbose --frames 1 "$game" 2>&1; } | {
    start=
    while IFS= read -r line; do
      case $line in
        "exec "*) start=${line#exec } ;;
        *"first frame shown"*) awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.0f\n", (b - a) * 1000}' ;;
      esac
    done
  }
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

declare -A firsts
for ((i = 0; i < starts; i++)); do
  for binary in "$@"; do
    sleep 1
    ms=$(first_frame_ms "$binary")
    firsts[$binary]+="${ms:-NaN} "
  done
done

printf '%-40s %24s %12s %12s\n' build "first frame (range)" "idle CPU" "peak RSS"
for binary in "$@"; do
  values=$(tr ' ' '\n' <<<"${firsts[$binary]}" | grep -v '^$' | sort -n)
  first="$(median <<<"$values") ($(head -n 1 <<<"$values")-$(tail -n 1 <<<"$values"))"
  log=$(mktemp)
  /usr/bin/time -f '%M' -o "$log" "$binary" --frames 2400 "$game" >/dev/null 2>&1 &
  timer=$!
  sleep 0.5
  pid=$(pgrep -n -f -- "$binary --frames 2400")
  sleep 9.5
  a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep 20
  b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  kill "$pid"
  wait "$timer" 2>/dev/null || true
  ticks=$(getconf CLK_TCK)
  idle=$(awk -v a="$a" -v b="$b" -v t="$ticks" 'BEGIN {printf "%.2f %%", (b - a) / t / 20 * 100}')
  rss=$(tail -n 1 "$log" | awk '{printf "%.1f MiB", $1 / 1024}')
  rm -f "$log"
  printf '%-40s %21s ms %12s %12s\n' "$binary" "$first" "$idle" "$rss"
done
