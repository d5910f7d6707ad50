#!/usr/bin/env bash
# Start-up to the first drawn frame, as the program reports it, of the game's first scene and of
# the match scene, in a window under one virtual X server, and headless (the whole run of one
# frame), pinned to two cores, over several runs; prints each run and the median. Targets: at
# most 300 ms in the window and 150 ms headless, with the asset cache filled (every start after
# the first on a machine). COLD=1 empties the asset cache before every run (the first start
# after an install or a new build). RENDERER=accelerated or software forces the window's renderer
# (default: the automatic choice, which under the virtual X server is the software renderer).
# usage: bench/startup.sh [build-dir]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-7}
cores=${CORES:-0,1}
renderer=${RENDERER:-auto}
choice=${RENDERER:+--renderer $RENDERER}
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
export XDG_CACHE_HOME=$cache
median() { grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
cold=""
if [ "${COLD:-0}" = 1 ]; then cold="rm -rf $cache/carrom;"; fi

# Fill the asset cache and the GL shader cache first (kept for a cold run: only the game's own
# cache is emptied).
"$build/carrom" --headless --frames 1 --screenshot "$cache/warm.png" >/dev/null
"$build/carrom" --headless --scene Game-c# --frames 1 --screenshot "$cache/warm.png" >/dev/null

for scene in "" "Game-c#"; do
  name=${scene:-first scene}
  option=${scene:+--scene $scene}
  window=$("$(dirname "$0")/../scripts/with-xvfb" bash -c '
    "'"$build"'/carrom" '"$option"' '"$choice"' --frames 1 >/dev/null 2>&1
    for i in $(seq '"$runs"'); do
      '"$cold"'
      taskset -c '"$cores"' "'"$build"'/carrom" '"$option"' '"$choice"' --frames 1 --log-level info 2>&1 |
        grep -o "first frame drawn after [0-9]*" | grep -o "[0-9]*$"
    done')
  echo "$name, window ($renderer renderer; first frame drawn, ms): $(echo "$window" | tr '\n' ' ') median $(echo "$window" | median)"
  headless=""
  for i in $(seq "$runs"); do
    eval "$cold"
    start=$(date +%s%N)
    taskset -c "$cores" "$build/carrom" --headless $option --frames 1 >/dev/null
    headless+="$(( ($(date +%s%N) - start) / 1000000 ))"$'\n'
  done
  echo "$name, headless (start to exit after one frame, ms): $(echo "$headless" | tr '\n' ' ') median $(echo "$headless" | median)"
done
