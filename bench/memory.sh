#!/usr/bin/env bash
# Peak memory (maximum resident set, /usr/bin/time's %M) of the match scene: headless for 600
# frames, and in a window under one virtual X server for 300 frames with the automatic renderer
# choice (under the virtual X server, SDL's software renderer) and with the accelerated one
# forced. The asset cache is filled first (a start after the first). Several runs, median.
# Targets: at most 40 MB headless and 110 MB in a window.
# usage: bench/memory.sh [build-dir]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-3}
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
export XDG_CACHE_HOME=$cache
median() { grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
peak() { /usr/bin/time -f "%M" "$@" 2>&1 >/dev/null | tail -1; }

"$build/carrom" --headless --scene Game-c# --frames 1 --screenshot "$cache/warm.png" >/dev/null
headless=""
for i in $(seq "$runs"); do headless+="$(peak "$build/carrom" --headless --scene Game-c# --frames 600)"$'\n'; done
echo "headless match, 600 frames (peak KB): $(echo "$headless" | tr '\n' ' ') median $(echo "$headless" | median)"
for renderer in auto accelerated; do
  choice=""
  [ "$renderer" = auto ] || choice="--renderer $renderer"
  window=$("$(dirname "$0")/../scripts/with-xvfb" bash -c '
    for i in $(seq '"$runs"'); do
      /usr/bin/time -f "%M" "'"$build"'/carrom" --scene Game-c# '"$choice"' --frames 300 2>&1 >/dev/null | tail -1
    done')
  echo "window match, $renderer renderer, 300 frames (peak KB): $(echo "$window" | tr '\n' ' ') median $(echo "$window" | median)"
done
