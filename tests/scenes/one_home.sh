#!/usr/bin/env bash
# Fails when a fact that has one home in src/ is spelt again elsewhere in the game's code: a tag
# string of frontend/tags.h written as a literal, or a number of the board's shape in
# match/board_geometry.h written out. Comments may name them; code takes them from their home.
set -u
root=${1:?source root}
cd "$root" || exit 2
bad=0
# The game's code without its comments (a // and what follows it), as file:line:code.
code() {
  grep -rnE --include='*.h' --include='*.cpp' "$1" src | sed -E 's#//.*$##' | grep -E "$1"
}
# Tags: every "value" of tags.h. The referee's turn name before the first turn ("Player") is
# spelt like a tag but is none.
while IFS= read -r value; do
  while IFS= read -r hit; do
    case "${hit%%:*}" in src/frontend/tags.h) continue ;; esac
    case "$hit" in *'whosTurn = "Player";'*) continue ;; esac
    echo "tag \"$value\" spelt outside frontend/tags.h: $hit"
    bad=1
  done < <(code "\"$value\"")
done < <(grep -oE 'inline constexpr const char\* k[A-Za-z0-9]+ = "[^"]+"' src/frontend/tags.h | sed -E 's/.*= "([^"]+)"/\1/')
# Geometry: every number written out in board_geometry.h that is distinctive enough to search
# for (a whole part, or three decimals: 4.82, 0.415; short ones like 0.5 or 1.3 are everyday
# layout numbers), as a literal anywhere else in the game.
while IFS= read -r number; do
  pattern="(^|[^0-9.])${number//./\\.}f?([^0-9]|$)"
  while IFS= read -r hit; do
    # The flags are drawn in a unit square of their own: their corners are no board numbers.
    case "${hit%%:*}" in src/match/board_geometry.h | src/scenes/team_flags.cpp) continue ;; esac
    echo "board number $number spelt outside match/board_geometry.h: $hit"
    bad=1
  done < <(code "$pattern" | grep -v '^src/engine/')
done < <(grep -oE '^inline constexpr float k[A-Za-z0-9]+ = -?[0-9]+\.[0-9]+f;' src/match/board_geometry.h |
         sed -E 's/.*= -?([0-9.]+)f;/\1/' | grep -E '^([1-9][0-9]*\.[0-9]{2,}|0\.[0-9]{3,})$')
if [ $bad -ne 0 ]; then exit 1; fi
echo "every tag and board number has one home"
