#!/usr/bin/env bash
# A copy of the browser site whose .wasm names its functions, for profiling (bench/web_phone.js's
# WEB_PHONE_PROFILE): links the game built by scripts/web once more with --profiling-funcs (same
# code and optimisation; only the names section added) and lays out the site from it.
# usage: bench/web_profile_site.sh [web-build-dir] OUT-SITE-DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-web}/cmake" && pwd)
out=${2:?usage: web_profile_site.sh [web-build-dir] OUT-SITE-DIR}
export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch  # as scripts/web runs emcc
mkdir -p "$build/web-prof" "$out"
link=$(sed 's# -o web-out/carrom.html# --profiling-funcs -o web-prof/carrom.html#' "$build/CMakeFiles/carrom.dir/link.txt")
(cd "$build" && eval "$link")
cmake -DOUT="$build/web-prof" -DSITE="$(cd "$out" && pwd)" -DROOT="$root" -P "$root/cmake/web-site.cmake"
echo "web_profile_site: $out"
