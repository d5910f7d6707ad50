#!/usr/bin/env bash
# The browser version's main-thread cost while a match plays itself: headless Chromium loads
# the site, lets the autoplayed match settle for 5 s, then reads Chromium's own counters over
# SECONDS (default 20) and prints the script time and the whole task time (script, layout,
# drawing) per second of play, and the display frames per second. Lower is better; on a
# phone every millisecond here is battery. Compare builds measured in one run of this script.
# usage: bench/web_cpu.sh [site-dir] [seconds]   (puppeteer-core comes from tests/web/run's
# cache: run the browser test once first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=$(cd "${1:-$root/build-web}" && pwd)
seconds=${2:-20}
cache=${CARROM_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/carrom-web}
modules=$cache/test-node-$(sha256sum "$root/tests/web/package-lock.json" | cut -c1-16)/node_modules
[ -d "$modules/puppeteer-core" ] || { echo "web_cpu: run tests/web/run once to install puppeteer-core" >&2; exit 2; }

out=$(mktemp)
python3 "$root/scripts/web-serve" "$site" 0 >"$out" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$out"' EXIT
for _ in $(seq 50); do grep -q http "$out" && break; sleep 0.1; done
url=$(grep -o 'http://[^ ]*' "$out")
NODE_PATH=$modules env -u NODE_OPTIONS node "$root/bench/web_cpu.js" "${url}?scene=Game-c%23&autoplay&seed=3" "$seconds"
