#!/usr/bin/env bash
# The frames of a match's start as a player gets them: the game in a visible window of its
# default size under a virtual X server, started at the set-up screen (or the difficulty screen),
# where a mouse click on START (or EASY) starts the match with its clock. The game's information
# log names every frame of a scene's first seconds over a display refresh; this prints, per run,
# the wait for the match's first picture after the tap's button wait (the frame that builds the
# match and the frame that first draws it), and the worst later frame of the match's first seconds (wall time, and in brackets the main thread's own processor time, which
# a busy machine does not inflate), then the medians. Targets: the first frame at most 250 ms,
# every later one at most 16.7 ms. COLD=1 empties the asset cache before every run (the first
# match after an install or a new build); by default it is filled by a first run and kept.
# FROM=difficulty starts from the difficulty screen (its loading bar runs 5 s before the match).
# usage: bench/match_start.sh [build-dir]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-5}
cores=${CORES:-0,1}
from=${FROM:-setup}
command -v xdotool >/dev/null || { echo "match_start: xdotool is missing (scripts/setup installs it)" >&2; exit 127; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
if [ "$from" = difficulty ]; then
  scene=Difficulty
  # EASY, as a share of the window's width and height; the match loads after the loading bar.
  tapX=0.50 tapY=0.40 after=5.5
else
  scene=Config-c#
  # START, bottom right.
  tapX=0.927 tapY=0.923 after=0.5
fi

# One run: the game at the screen, a click on its button once it has been open `settle` seconds,
# the match's first seconds, then the game asked to end. Prints the log's frame lines.
cat >"$work/run.sh" <<EOF
set -euo pipefail
taskset -c $cores "$build/carrom" --scene $scene --log-level info >"$work/log" 2>&1 &
game=\$!
window=\$(xdotool search --sync --onlyvisible --pid \$game | head -1)
sleep \${SETTLE:-2}
eval "\$(xdotool getwindowgeometry --shell \$window)"
xdotool mousemove --window \$window \$(awk "BEGIN {print int(\$WIDTH * $tapX), int(\$HEIGHT * $tapY)}") \
  mousedown 1 sleep 0.08 mouseup 1
sleep \$(awk "BEGIN {print $after + 4}")
kill -TERM \$game
wait \$game || true
grep "frames: Game-c#" "$work/log" || true
EOF

# The frame lines as "frame wall-ms main-thread-ms". The match's first picture comes after the
# frame that builds it (frame 0, not drawn) and its first drawn frame (frame 1): the player waits
# for both. The later frames are frame 2 on.
summary() {
  sed -nE 's/.*frames: Game-c# frame ([0-9]+).* took ([0-9.]+) ms \(main thread ([0-9.]+) ms.*/\1 \2 \3/p' |
    awk '$1 <= 1 {first += $2; firstCpu += $3}
         $1 >= 2 && $2 > worst {worst = $2; worstCpu = $3}
         END {printf "%.1f (%.1f) %.1f (%.1f)\n", first, firstCpu, worst, worstCpu}'
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

results=""
cache=warm
[ "${COLD:-0}" = 1 ] && cache=cold
# A first run fills the asset cache (and the system's caches); each measured run has a new
# profile, and in a cold run an empty asset cache.
cat >"$work/runs.sh" <<EOF
bash "$work/run.sh" >/dev/null
for i in \$(seq $runs); do
  $([ "$cache" = cold ] && echo "rm -rf '$work/cache'")
  rm -rf "$work/data"
  bash "$work/run.sh" >"$work/run-\$i.txt"
done
EOF
"$(dirname "$0")/../scripts/with-xvfb" bash "$work/runs.sh"
echo "match start from the ${from} screen, $cache cache; per run: first frame ms (main thread), worst later frame ms (main thread)"
for i in $(seq "$runs"); do
  line=$(summary <"$work/run-$i.txt")
  echo "  run $i: $line"
  results+="$line"$'\n'
  [ -n "${VERBOSE:-}" ] && cat "$work/run-$i.txt"
done
echo "median first frame $(echo "$results" | grep . | awk '{print $1}' | median) ms," \
  "main thread $(echo "$results" | grep . | awk '{gsub(/[()]/, "", $2); print $2}' | median) ms;" \
  "median worst later frame $(echo "$results" | grep . | awk '{print $3}' | median) ms," \
  "main thread $(echo "$results" | grep . | awk '{gsub(/[()]/, "", $4); print $4}' | median) ms"
