#!/usr/bin/env bash
# The browser version as a phone meets it: first frame at CPU 1x and 4x with no network limit,
# on 4G and fast 3G, a later visit's time and bytes, and the worst frame of a Hard match at CPU
# 4x (see web_phone.js). Serves the site as scripts/web --serve does.
# usage: bench/web_phone.sh [site-dir] [match-seconds]   (puppeteer-core comes from tests/web/run's
# cache: run the browser test once first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=$(cd "${1:-$root/build-web}" && pwd)
seconds=${2:-60}
cache=${CARROM_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/carrom-web}
modules=$cache/test-node-$(sha256sum "$root/tests/web/package-lock.json" | cut -c1-16)/node_modules
[ -d "$modules/puppeteer-core" ] || { echo "web_phone: run tests/web/run once to install puppeteer-core" >&2; exit 2; }

out=$(mktemp)
python3 "$root/scripts/web-serve" "$site" 0 >"$out" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$out"' EXIT
for _ in $(seq 50); do grep -q http "$out" && break; sleep 0.1; done
origin=$(grep -o 'http://[^ ]*' "$out")
NODE_PATH=$modules env -u NODE_OPTIONS node "$root/bench/web_phone.js" "${origin%/}" "$seconds"
