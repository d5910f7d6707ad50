#!/usr/bin/env bash
# What a player downloads to start the browser version: each file of the site as it is, and
# as a web server would send it (gzip -9 and brotli -q 11), with the totals. Targets: at most
# 8 MB as they are and 4 MB compressed. (The service worker, manifest and icons come after the
# first frame and are left out.)
# usage: bench/web_download.sh [site-dir]   (default build-web, as scripts/web makes it)
set -euo pipefail
site=${1:-build-web}
printf '%-24s %10s %10s %10s\n' file bytes gzip-9 brotli-11
raw=0 gz=0 br=0
for path in "$site"/index.html "$site"/carrom.*.js "$site"/carrom.*.wasm "$site"/carrom.*.data; do
  f=$(basename "$path")
  r=$(stat -c %s "$path")
  g=$(gzip -9 -c "$path" | wc -c)
  b=$(brotli -q 11 -c "$path" | wc -c)
  raw=$((raw + r)) gz=$((gz + g)) br=$((br + b))
  printf '%-24s %10d %10d %10d\n' "$f" "$r" "$g" "$b"
done
printf '%-24s %10d %10d %10d\n' total "$raw" "$gz" "$br"
awk -v r="$raw" -v g="$gz" -v b="$br" \
  'BEGIN { printf "total MB                 %10.2f %10.2f %10.2f\n", r / 1048576, g / 1048576, b / 1048576 }'
