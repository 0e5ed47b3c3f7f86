#!/usr/bin/env bash
# Measures the program's resident memory once it is idle after start-up, against a minimal
# Qt Widgets window (a Chinese label and an empty 50x14 table, tools/startup-reference.cpp),
# both on one virtual display. Prints both figures and their ratio; fails when the ratio is
# above the limit (1.5, or MAX_RATIO).
#
#   tools/measure-startup.sh [BUILD_DIR]     (default build/release, built here if needed)
#
# The program runs with a temporary data folder and configuration folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" == --inner ]]; then
  # Inside xvfb-run: starts each program, waits until its memory stops changing, reads it.
  shift
  idle_rss() {
    local pid=$1 last=0 steady=0 rss
    for ((i = 0; i < 120; i++)); do
      sleep 0.5
      rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || return 1
      # Idle: no change of more than 64 kB for two seconds, and at least three seconds in.
      if ((i >= 6 && rss - last < 64 && last - rss < 64)); then
        steady=$((steady + 1))
        ((steady >= 4)) && break
      else
        steady=0
      fi
      last=$rss
    done
    echo "$rss"
  }
  measure() {
    "$@" >/dev/null 2>&1 &
    local pid=$!
    local rss
    rss=$(idle_rss "$pid") || { echo "$1 ended early" >&2; exit 1; }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$rss"
  }
  reference=$(measure "$1")
  program=$(measure "$2")
  echo "$reference $program"
  exit 0
fi

build=${1:-build/release}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  bash tools/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAMBROLIN_TESTS=OFF \
    -DAMBROLIN_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target ambrolin ambrolin-startup-reference

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/temp" "$scratch/config"
read -r reference program < <(
  TEMP="$scratch/temp" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
    xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --inner \
    "$build/tools/ambrolin-startup-reference" "$build/ambrolin" | tail -n 1)

limit=${MAX_RATIO:-1.5}
ratio=$(awk -v p="$program" -v r="$reference" 'BEGIN { printf "%.2f", p / r }')
printf 'reference window: %6d kB\n' "$reference"
printf 'ambrolin:         %6d kB\n' "$program"
printf 'ratio:            %6s (limit %s)\n' "$ratio" "$limit"
awk -v x="$ratio" -v l="$limit" 'BEGIN { exit !(x <= l) }'
