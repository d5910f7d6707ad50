#!/usr/bin/env bash
# Fails when a source or test file outside its backend folder (src/X or its mirror tests/X)
# includes SDL, Box2D, SQLite or Emscripten headers. Benchmarks may include them to measure the
# bare libraries.
set -u
root=${1:?source root}
cd "$root" || exit 2
bad=0
check() {
  local pattern=$1 allowed=$2
  while IFS= read -r hit; do
    file=${hit%%:*}
    case "$file" in "src/$allowed"/*|"tests/$allowed"/*) continue ;; esac
    echo "forbidden include outside $allowed: $hit"
    bad=1
  done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" src tests 2>/dev/null)
}
check 'SDL2?/|SDL[_.]|SDL>' engine/platform/sdl
check 'box2d/' engine/physics/box2d
check 'sqlite3' engine/prefs/sqlite
check 'emscripten' engine/platform/web
if [ $bad -ne 0 ]; then exit 1; fi
echo "include rules hold"
