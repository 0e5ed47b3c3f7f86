#!/usr/bin/env bash
# Measures the program's start-up time and its resident memory once idle, against a minimal
# Qt Widgets window (a Chinese label and an empty 50x14 table, tools/startup-reference.cpp),
# both on one virtual display.
#
# Start-up time: from just before the exec to the first map of the top-level window, as the
# X server reports it (tools/time-to-map.cpp), pinned to two cores (taskset -c 0,1), RUNS
# starts of each (default 5), alternating; the medians and their ratio are printed. The
# memory runs come first, so every timed start finds the data folder and the font caches
# already made, as every start but the very first does.
#
# Memory: each program is started once and its resident size read when it stops changing.
# The script fails when the memory ratio is above the limit (1.5, or MAX_RATIO); the time
# ratio is reported only.
#
#   tools/measure-startup.sh [BUILD_DIR]     (default build/release, built here if needed)
#
# The program runs with a temporary data folder and configuration folder of its own, and
# with every site address on a closed port of 127.0.0.1 (a sites.ini named by
# AMBROLIN_SITES), so that no start waits on or depends on the network.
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
  median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  reference=$(measure "$1")
  program=$(measure "$2")
  start_time() {
    taskset -c 0,1 "$timer" "$1" 2>/dev/null || { echo "$1 showed no window" >&2; exit 1; }
  }
  timer=$3 runs=$4
  reference_times=() program_times=()
  for ((run = 1; run <= runs; run++)); do
    reference_times+=("$(start_time "$1")")
    program_times+=("$(start_time "$2")")
    echo "start $run: reference ${reference_times[-1]} ms, ambrolin ${program_times[-1]} ms" >&2
  done
  echo "$reference $program" \
    "$(printf '%s\n' "${reference_times[@]}" | median)" \
    "$(printf '%s\n' "${program_times[@]}" | median)"
  exit 0
fi

source tools/release-build.sh
build=${1:-build/release}
build_release "$build" ambrolin ambrolin-startup-reference ambrolin-time-to-map

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/temp" "$scratch/config"

# A port of 127.0.0.1 that nothing listens on: every fetch is refused at once.
port=47613
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
  port=$((port + 1))
done
site="http://127.0.0.1:$port"
{
  echo "[sites]"
  for key in remainingTickets classifieds railwaySearch timetable weather update; do
    echo "$key=\"$site\""
  done
  echo "railwayListing=\"$site/\""
  for key in portalHome makerHome; do echo "$key=\"$site/\""; done
  echo "makerFeedback=\"$site/feedback.html\""
  echo "makerForumHost=\"127.0.0.1:$port\""
  for i in 1 2 3 4 5; do echo "mirror$i=\"$site\""; done
} >"$scratch/sites.ini"

read -r reference program reference_ms program_ms < <(
  TEMP="$scratch/temp" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
    AMBROLIN_SITES="$scratch/sites.ini" \
    xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --inner \
    "$build/tools/ambrolin-startup-reference" "$build/ambrolin" \
    "$build/tools/ambrolin-time-to-map" "${RUNS:-5}" | tail -n 1)

limit=${MAX_RATIO:-1.5}
ratio=$(awk -v p="$program" -v r="$reference" 'BEGIN { printf "%.2f", p / r }')
time_ratio=$(awk -v p="$program_ms" -v r="$reference_ms" 'BEGIN { printf "%.2f", p / r }')
printf 'start-up, median of %d (first map, taskset -c 0,1):\n' "${RUNS:-5}"
printf '  reference window: %8s ms\n' "$reference_ms"
printf '  ambrolin:         %8s ms\n' "$program_ms"
printf '  ratio:            %8s\n' "$time_ratio"
printf 'idle memory:\n'
printf '  reference window: %8d kB\n' "$reference"
printf '  ambrolin:         %8d kB\n' "$program"
printf '  ratio:            %8s (limit %s)\n' "$ratio" "$limit"
awk -v x="$ratio" -v l="$limit" 'BEGIN { exit !(x <= l) }'
