#!/usr/bin/env bash
# Start-up of the window build to its first drawn frame, as the program itself reports it,
# over several runs under one virtual X server. Target: at most 300 ms.
# usage: bench/startup.sh [build-dir]
set -euo pipefail
build=${1:-build}
runs=${RUNS:-5}
"$(dirname "$0")/../scripts/with-xvfb" bash -c '
  for i in $(seq '"$runs"'); do
    "'"$build"'/carrom" --scene Game-c# --frames 1 --log-level info 2>&1 | grep -o "first frame drawn after.*"
  done'
