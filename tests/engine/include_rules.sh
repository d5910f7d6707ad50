#!/usr/bin/env bash
# The include rules, run by ctest (engine_include_rules). Fails, naming each offending line:
#
# 1. when a source or test file outside its backend folder (src/X or its mirror tests/X)
#    includes SDL, Box2D, SQLite or Emscripten headers. Benchmarks may include them to measure
#    the bare libraries. Named exception: tests/support/write_killer.h includes sqlite3.h, as it
#    wraps SQLite's file layer so that the crash tests of any suite can kill the game between
#    two database writes. Named exception: src/online/net/browser_socket.cpp includes
#    Emscripten's WebSocket API, as it is the browser's connection to a carrom server, which
#    belongs with the online code (it knows no engine) rather than in the engine's platform.
# 2. when a file of a folder of src/ includes a game folder above it or beside it. The layers,
#    lowest first (a folder sees only the ones before its own):
#
#      engine, online <- profile <- ads <- frontend <- match, shop, tournament <- play <- scenes
#        <- server <- app
#
#    engine     knows nothing of carrom.
#    online     the online match's wire protocol and room codes: knows neither the engine nor
#               the game, so the server, the desktop client and the browser share it.
#    profile    the saved profile's keys and how its values read: below the adverts (consent,
#               the rating prompt) and every screen, which all read them.
#    ads        the advert layer.
#    frontend   the menu screens' controllers and the names, texts and team table they show;
#               the match's pause panel too, which the match scene hands what leaving a match
#               clears (PauseManager::leavingMatch).
#    match, shop, tournament
#               side by side, none includes another: the referee and the pieces; the shops;
#               the knock-out. The referee says who shoots through match/striker_controls.h,
#               which the play layer implements and the match scene wires.
#    play       the striker control, the computer opponent, autoplay, the first match's hints.
#    scenes     the builders: the only place where layers are wired together.
#    server     carrom-server's rooms, each playing the game's own match scene.
#    app        main.cpp, and server_main.cpp (carrom-server's).
#
#    Every folder of src/ must have its place here. Tests and benchmarks may include any folder:
#    they build the real scenes.
set -u
root=${1:?source root}
cd "$root" || exit 2
bad=0

# check PATTERN BACKEND [FILE...]: headers matching PATTERN only in BACKEND and the FILEs named.
check() {
  local pattern=$1 allowed=$2
  shift 2
  while IFS= read -r hit; do
    file=${hit%%:*}
    case "$file" in "src/$allowed"/*|"tests/$allowed"/*) continue ;; esac
    for exception in "$@"; do [ "$file" = "$exception" ] && continue 2; done
    echo "forbidden include outside $allowed: $hit"
    bad=1
  done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" src tests 2>/dev/null)
}
check 'SDL2?/|SDL[_.]|SDL>' engine/platform/sdl
check 'box2d/' engine/physics/box2d
check 'sqlite3' engine/prefs/sqlite tests/support/write_killer.h
check 'emscripten' engine/platform/web src/online/net/browser_socket.cpp

# Each folder's layer, lowest 0. Folders on one layer are siblings and do not include each other.
declare -A layer=(
  [engine]=0 [profile]=1 [ads]=2 [frontend]=3
  [match]=4 [shop]=4 [tournament]=4
  [play]=5 [scenes]=6 [server]=7 [app]=8 [online]=0
)

for dir in src/*/; do
  folder=$(basename "$dir")
  if [ -z "${layer[$folder]+set}" ]; then
    echo "src/$folder has no layer: give it its place in tests/engine/include_rules.sh (and CMakeLists.txt)"
    bad=1
  fi
done

while IFS= read -r hit; do
  file=${hit%%:*}
  from=${file#src/}; from=${from%%/*}
  [ -n "${layer[$from]+set}" ] || continue  # reported above
  [[ ${hit#*:*:} =~ \"([^\"]*)\" ]] || continue
  include=${BASH_REMATCH[1]}
  to=${include%%/*}
  [ "$to" != "$include" ] && [ -n "${layer[$to]+set}" ] || continue  # not a game folder's header
  [ "$to" = "$from" ] && continue
  if [ "${layer[$to]}" -gt "${layer[$from]}" ]; then
    echo "upward include, $from below $to: $hit"
    bad=1
  elif [ "${layer[$to]}" -eq "${layer[$from]}" ]; then
    echo "sideways include, $from beside $to: $hit"
    bad=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src 2>/dev/null)

# The rules of a match are a core free of the engine: the live scene, the planner's copies, tests
# and a server ask the same code, so nothing in it may reach a scene, a component or a backend.
for core in src/match/match_rules src/match/points_rules src/match/classic_rules src/match/classic_match_rules; do
  for f in "$core".h "$core".cpp; do
    [ -f "$f" ] || { echo "$f is missing: the rules core has moved; update tests/engine/include_rules.sh"; bad=1; continue; }
    while IFS= read -r hit; do
      echo "the rules core includes the engine: $f:$hit"
      bad=1
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"engine/' "$f")
  done
done

if [ $bad -ne 0 ]; then exit 1; fi
echo "include rules hold"
