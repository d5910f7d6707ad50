#!/usr/bin/env bash
# Start-up to the first drawn frame of the match scene, as the program reports it, in a window
# under one virtual X server and headless (the whole run of one frame), pinned to two cores,
# over several runs; prints each run and the median. Target: at most 300 ms in the window,
# 150 ms headless, with the asset cache filled (the runs after the first on a machine).
# COLD=1 empties the asset cache before every run (the first start after an install).
# usage: bench/startup.sh [build-dir]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-7}
cores=${CORES:-0,1}
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
export XDG_CACHE_HOME=$cache
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
prepare() { if [ "${COLD:-0}" = 1 ]; then rm -rf "$cache/carrom"; fi; }

# One run to fill the cache (and the GL shader cache) unless cold starts are measured.
"$build/carrom" --headless --frames 1 --screenshot "$cache/warm.png" >/dev/null

echo "window (first frame drawn, ms):"
window=$("$(dirname "$0")/../scripts/with-xvfb" bash -c '
  "'"$build"'/carrom" --scene Game-c# --frames 1 >/dev/null 2>&1  # fills the GL shader cache
  for i in $(seq '"$runs"'); do
    '"$( [ "${COLD:-0}" = 1 ] && echo "rm -rf $cache/carrom;" )"'
    taskset -c '"$cores"' "'"$build"'/carrom" --scene Game-c# --frames 1 --log-level info 2>&1 |
      grep -o "first frame drawn after [0-9]*" | grep -o "[0-9]*$"
  done')
echo "$window" | tr '\n' ' '; echo
echo "median: $(echo "$window" | median) ms"

echo "headless (start to exit after one frame, ms):"
headless=""
for i in $(seq "$runs"); do
  prepare
  start=$(date +%s%N)
  taskset -c "$cores" "$build/carrom" --headless --scene Game-c# --frames 1 >/dev/null
  headless+="$(( ($(date +%s%N) - start) / 1000000 ))"$'\n'
done
echo "$headless" | tr '\n' ' '; echo
echo "median: $(echo "$headless" | grep . | median) ms"
